# A component is one folder of library sources. Its objects go into
# libhxspatial.so and into the static archive the tests link; its tests are
# every *_test.cpp under the mirrored folder of tests/.
set(HX_ALL_OBJECTS "")
set(HX_COMPONENTS "")
set(HX_LIBRARY_DEPS ZLIB::ZLIB EXPAT::EXPAT PkgConfig::TIRPC m ${CMAKE_DL_LIBS})
set(HX_PUBLIC_INCLUDES
    ${PROJECT_SOURCE_DIR}/qv/include
    ${PROJECT_SOURCE_DIR}/shape/include
    ${PROJECT_SOURCE_DIR}/platform/include)

function(hx_component name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
  if(NOT sources)
    return()
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PRIVATE ${HX_PUBLIC_INCLUDES}
                             ${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE HX_BUILDING_LIBRARY=1)
  target_link_libraries(${name} PRIVATE ZLIB::ZLIB EXPAT::EXPAT PkgConfig::TIRPC)
  set(HX_ALL_OBJECTS ${HX_ALL_OBJECTS} $<TARGET_OBJECTS:${name}> PARENT_SCOPE)
  set(HX_COMPONENTS ${HX_COMPONENTS} "${name}=${dir}" PARENT_SCOPE)
endfunction()
