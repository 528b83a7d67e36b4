// Fixed texts of the document and of the error stream, for tests that
// assemble expected output by hand. The timestamp is that of
// SOURCE_DATE_EPOCH=0.
#pragma once

#include <string>

namespace zebtest {

inline const std::string kTs = "Thu Jan 01 00:00:00 1970";
inline const std::string kBanner =
    "\n\nZEB - A  C  Source Code Printing and Cross Reference Utility\nVersion 3.4  May 1990\n\n";
inline const std::string kSort = "\n\n\tSorting Table of Contents.....";
inline const std::string kLink = "\n\n\tLinking Cross References.....\n\n";
inline const std::string kCol1 = "          Module Name         Uses These Modules:\n\n";
inline const std::string kCol2 = "          Module Name         Is Used by These Modules:\n\n";
inline const std::string kCol3 = "          Procedure           Uses These Procedures:\n";
inline const std::string kCol4 = "          Procedure Name      Is Used By These Procedures:\n";
inline const std::string kTocHead = "\nTABLE of CONTENTS\t\t\t\t" + kTs + "\n\n";
inline const std::string kMimHead = "\nMODULE INTERACTION MAP\t\t\t\t" + kTs + "\n\n";
inline const std::string kPcrHead = "\nPROCEDURE CROSS REFERENCE MAP\t\t\t\t" + kTs + "\n\n";

}  // namespace zebtest
