#pragma once
#include <cstdint>
// Alignment of a grid column and of a view field.
enum TTableFieldAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2, taWidthJustify = 3 };
