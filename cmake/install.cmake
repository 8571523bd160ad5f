# Installation and packaging: libhxspatial.so with its soname links, the
# public headers, a CMake package (hxspatial::hxspatial) and a pkg-config
# file. Tests, benchmarks, fuzz targets and the stand-in platform stay in
# the build tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(HX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/hxspatial)
set(HX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/hxspatial)

target_include_directories(hxspatial INTERFACE $<INSTALL_INTERFACE:${HX_INSTALL_INCLUDEDIR}>)

install(TARGETS hxspatial EXPORT hxspatialTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development)

# The coordinate-reference and shape interfaces, and the declarations of the
# entry points the database's agent calls (those need the database's own
# external-procedure header, ociextp.h, on the include path).
file(GLOB hx_public_headers ${PROJECT_SOURCE_DIR}/qv/include/*.h ${PROJECT_SOURCE_DIR}/shape/include/*.h)
set(hx_entry_headers
    mox_accessors.h mox_cell_array.h mox_feature.h mox_generated_shapes.h mox_geometry_binary.h
    mox_geometry_text.h mox_operations.h mox_spatial_relations.h mox_test_features.h
    mox_transform.h mox_xml_version.h)
list(TRANSFORM hx_entry_headers PREPEND ${PROJECT_SOURCE_DIR}/server/sql3/oracle/)
install(FILES ${hx_public_headers} ${hx_entry_headers}
        DESTINATION ${HX_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT hxspatialTargets NAMESPACE hxspatial:: DESTINATION ${HX_INSTALL_CMAKEDIR}
        COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/install/hxspatialConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/hxspatialConfig.cmake
                              INSTALL_DESTINATION ${HX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/hxspatialConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/hxspatialConfig.cmake
              ${PROJECT_BINARY_DIR}/hxspatialConfigVersion.cmake
        DESTINATION ${HX_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config resolves ${prefix} itself, so the file stays right wherever the
# tree is installed.
file(RELATIVE_PATH HX_PC_PREFIX_REL "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
file(RELATIVE_PATH HX_PC_LIBDIR_REL "/" "/${CMAKE_INSTALL_LIBDIR}")
file(RELATIVE_PATH HX_PC_INCLUDEDIR_REL "/" "/${HX_INSTALL_INCLUDEDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/install/hxspatial.pc.in
               ${PROJECT_BINARY_DIR}/hxspatial.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/hxspatial.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# cpack -G DEB from the build tree: one package with the run-time library
# and what a program needs to build against it.
set(CPACK_PACKAGE_NAME hxspatial)
set(CPACK_PACKAGE_VENDOR "hxspatial developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Spatial geometry type and coordinate-reference library for a database's external procedures")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "hxspatial developers <hxspatial@localhost>")
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, zlib1g (>= 1:1.2.0), libexpat1 (>= 2.0.1), libtirpc3 (>= 1.3)")
include(CPack)
