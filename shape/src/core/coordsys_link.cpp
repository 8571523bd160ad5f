#include "coordsys_link.hpp"

namespace hxs {

const CoordSysLink kCoordSysLink = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

void dropCoordSystems(HxCoordRef *ref) {
  if (ref->coordsys != nullptr && kCoordSysLink.coordsysDel != nullptr) kCoordSysLink.coordsysDel(ref->coordsys);
  if (ref->vertcs != nullptr && kCoordSysLink.vertcsDel != nullptr) kCoordSysLink.vertcsDel(ref->vertcs);
  ref->coordsys = nullptr;
  ref->vertcs = nullptr;
}

}  // namespace hxs
