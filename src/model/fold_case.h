// Names compare without regard to letter case in the sort of the table of
// contents and in the look-up of called names: only A-Z count as a-z, and
// every other byte stands for itself.
#pragma once

namespace zeb {

inline unsigned char fold_case(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace zeb
