#pragma once
// The panel's fonts are given by their cell height in pixels: ascent plus descent,
// internal leading included, as the radio face was laid out with. Qt's pixel size is
// the em size, which for Arial is about 12 % smaller than the cell, so a font made
// with setPixelSize(48) would be too big for the 38-pixel readout it was drawn for.
#include <QFont>

namespace widgets {

// "Arial" (or its metric twin) whose ascent + descent is cellHeight pixels.
// weight < 0 keeps the default weight.
QFont ArialFont(int cellHeight, int weight = -1);

}  // namespace widgets
