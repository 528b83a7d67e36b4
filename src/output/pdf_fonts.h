// The four faces of DejaVu Sans Mono, found through fontconfig.
#pragma once

#include <array>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

namespace zeb {

// A style of the type: bit 0 bold, bit 1 italic.
enum Style : unsigned { plain = 0, bold = 1, italic = 2, bold_italic = 3 };

class MonoFonts {
public:
    MonoFonts() = default;
    ~MonoFonts();
    MonoFonts(const MonoFonts&) = delete;
    MonoFonts& operator=(const MonoFonts&) = delete;
    // not_found when a face is missing (fontconfig gave some other
    // family); no_memory when Cairo had none for one.
    enum class Loaded { yes, not_found, no_memory };
    Loaded load();
    cairo_font_face_t* face(unsigned style) const { return faces_[style & 3]; }

private:
    std::array<cairo_font_face_t*, 4> faces_{};
};

// A face that has the character, for one DejaVu Sans Mono lacks (CJK, say):
// a monospaced one if there is, else any; null when no font has it. The
// caller owns the face.
cairo_font_face_t* fallback_face(char32_t ch);

extern const char mono_family[];   // "DejaVu Sans Mono"
extern const char mono_package[];  // the Debian package that has it

}  // namespace zeb
