#pragma once
// The Qt graphics backend: bitmap canvases over QPainter, glyphs and installed fonts (with
// FreeType for variable fonts and HarfBuzz for shaping), image codecs, PNG writing over libpng.

namespace ov {

// Makes the Qt backend the default one (SetDefaultGraphicsBackend). The initialiser of
// ov_qt_graphics: every program that links the library calls it before main. Idempotent.
void InstallQtGraphicsBackend();

}  // namespace ov
