#pragma once
// PNG encoding straight through libpng (internal to platform/qt). Qt's image writer would do
// the same job, but finding its PNG handler loads every image-format plugin first, which costs
// a command-line renderer more than drawing a small picture.

#include <string>

#include "platform/graphics/Bitmap.h"

namespace ov {

// The bitmap as PNG: 8 bits per channel, straight (unpremultiplied) colours, RGB when every
// pixel is opaque and RGBA otherwise. Raises EInvalidOperation for an empty bitmap and
// EStreamError when libpng fails.
std::string EncodePNGBytes(const TBitmap& Bitmap);

}  // namespace ov
