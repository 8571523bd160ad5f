/* A program built against an installed hxspatial: reads a coordinate-system
   text, projects one longitude/latitude point and prints it. */
#include <stdio.h>
#include <stdlib.h>

#include <qv_coordsys.h>
#include <qv_point_drivers.h>

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s COORDSYS-TEXT LONGITUDE LATITUDE\n", argv[0]);
    return 2;
  }
  qv_coordsys *cs = qv_coordsys_from_string(argv[1]);
  if (cs == NULL) {
    fprintf(stderr, "not a coordinate system: %s\n", argv[1]);
    return 1;
  }
  double xy[1][2] = {{atof(argv[2]), atof(argv[3])}};
  int projected = qv_geog_to_proj(cs, 1, xy);
  qv_coordsys_del(cs);
  if (projected != 1) {
    fprintf(stderr, "the point has no projection\n");
    return 1;
  }
  printf("%.3f %.3f\n", xy[0][0], xy[0][1]);
  return 0;
}
