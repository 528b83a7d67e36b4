/*
 * Turns font requests into Cairo faces by building a fontconfig pattern, letting fontconfig match
 * it and checking the match before using it. MonoFonts::load does this through find_face for each
 * of the four styles, stores the faces in faces_ and stops at the first failure; the destructor
 * releases whatever was stored. fallback_face works apart from that state, for a single character,
 * and hands its face to the caller.
 */
#include "output/pdf_fonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace zeb {

// find_face both asks for this name and compares the match with it exactly, so it must be spelled
// as fontconfig reports it.
const char mono_family[] = "DejaVu Sans Mono";
const char mono_package[] = "fonts-dejavu-core";

namespace {

// The pattern of one face of the family, or null when fontconfig matches
// another family (it always matches something).
FcPattern* find_face(bool is_bold, bool is_italic) {
    FcPattern* want = FcPatternCreate();
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(mono_family));
    FcPatternAddInteger(want, FC_WEIGHT, is_bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want, FC_SLANT, is_italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    // Both substitutions complete the pattern and have to come before FcFontMatch.
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    if (found == nullptr) return nullptr;
    FcChar8* family = nullptr;
    int weight = 0, slant = 0;
    // The string stays owned by `found`. Weight and slant are compared as yes or no: a bold
    // request answered with a regular weight fails, while italic and oblique both pass as italic.
    bool right = FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch &&
                 std::strcmp(reinterpret_cast<const char*>(family), mono_family) == 0 &&
                 FcPatternGetInteger(found, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                 FcPatternGetInteger(found, FC_SLANT, 0, &slant) == FcResultMatch &&
                 (weight >= FC_WEIGHT_BOLD) == is_bold && (slant != FC_SLANT_ROMAN) == is_italic;
    if (!right) {
        FcPatternDestroy(found);
        return nullptr;
    }
    return found;
}

}  // namespace

cairo_font_face_t* fallback_face(char32_t ch) {
    FcPattern* want = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, static_cast<FcChar32>(ch));
    FcPatternAddCharSet(want, FC_CHARSET, chars);
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    cairo_font_face_t* face = nullptr;
    // Borrowed from `found`, so it is read before that pattern is destroyed and is not freed here.
    FcCharSet* has = nullptr;
    // fontconfig matches some font whatever the characters: keep it only
    // when it has this one
    if (found != nullptr && FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, static_cast<FcChar32>(ch)))
        face = cairo_ft_font_face_create_for_pattern(found);
    if (found != nullptr) FcPatternDestroy(found);
    FcCharSetDestroy(chars);
    return face;
}

MonoFonts::~MonoFonts() {
    for (cairo_font_face_t* f : faces_)
        if (f != nullptr) cairo_font_face_destroy(f);
}

MonoFonts::Loaded MonoFonts::load() {
    for (unsigned style = 0; style < 4; ++style) {
        FcPattern* pattern = find_face(style & bold, style & italic);
        if (pattern == nullptr) return Loaded::not_found;
        // the face keeps its own reference to the pattern
        faces_[style] = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        // Cairo reports failure through the face's status, not by a null pointer. The face is
        // already in faces_, so the destructor releases it on the early returns too.
        const cairo_status_t status = cairo_font_face_status(faces_[style]);
        if (status == CAIRO_STATUS_NO_MEMORY) return Loaded::no_memory;
        if (status != CAIRO_STATUS_SUCCESS) return Loaded::not_found;
    }
    return Loaded::yes;
}

}  // namespace zeb
