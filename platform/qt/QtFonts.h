#pragma once
// Font access shared by the Qt backend and the Qt canvas (internal to platform/qt).

#include <QRawFont>
#include <mutex>

#include "platform/graphics/Font.h"

namespace ov {

// Serialises every use of Qt's font machinery (font database, raw fonts, text drawing).
std::recursive_mutex& FontMutex();

// The raw font for font at its exact (fractional) pixel size, cached per thread (QRawFont
// objects must stay on the thread that made them). Call with FontMutex held.
const QRawFont& RawFontFor(const TFont& font);

}  // namespace ov
