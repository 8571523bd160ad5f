/* Entity kinds and the flag word of a shape. */
#ifndef HX_SHAPE_FLAGS_H
#define HX_SHAPE_FLAGS_H

/* Entity kind bits; HX_ENTITY_MULTIPART is added to any of the others. */
enum HxEntityType {
  HX_ENTITY_NIL = 0,
  HX_ENTITY_POINT = 0x1,
  HX_ENTITY_LINE = 0x2,
  HX_ENTITY_SIMPLE_LINE = 0x4,
  HX_ENTITY_AREA = 0x8,
  HX_ENTITY_MULTIPART = 0x100
};

/* The low byte of an entity names its class; the high byte marks multipart. */
#define HX_ENTITY_CLASS_MASK 0xFF

/* Bits of a shape's flag word. The high byte travels through storage. */
enum HxShapeFlags {
  HX_SHAPE_POINTS_GENERATED = 0x0001, /* points generated from the parametric block, or horizon-clipped */
  HX_SHAPE_READ_ONLY = 0x0002,
  HX_SHAPE_VERIFY_PENDING = 0x0004, /* reserved */
  HX_SHAPE_EXTENT_VALID = 0x0008,
  HX_SHAPE_AREA_VALID = 0x0010,
  HX_SHAPE_LENGTH_VALID = 0x0020,
  HX_SHAPE_AREA_UNVERIFIED = 0x0040, /* area taken from a trusted binary */
  HX_SHAPE_INCLUSIONS_ARE_RINGS = 0x0080, /* a ring closes at the first repeat of its first point */
  HX_SHAPE_PARAMETRIC = 0x0100
};

/* The cached measures: extent, area and length. */
#define HX_SHAPE_CALC_FLAGS (HX_SHAPE_EXTENT_VALID | HX_SHAPE_AREA_VALID | HX_SHAPE_LENGTH_VALID)

#endif
