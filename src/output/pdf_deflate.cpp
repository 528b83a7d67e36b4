// The compression of the PDF's streams, chosen for speed.
//
// Cairo deflates every page's content with zlib's default level and has
// no setting for it. The thread that owns Cairo bounds the speed of --pdf,
// and at that level deflate takes about a fifth of its time; zlib's
// fastest level takes half as long for a file a few per cent larger
// (bench/run and bench/kernel --pdf measure both).
//
// Cairo asks zlib for a stream through the macro deflateInit, which calls
// deflateInit_. This module defines that function itself: the loader looks
// a symbol up in the program and its own libraries (zeb links no zlib),
// then in the module and the libraries it brought, in that order, so
// Cairo's call comes here, and here the stream is made as zlib's
// deflateInit2_ would make it for the fastest level. Nothing else in the
// process uses deflate. Were Cairo to make its streams another way, they
// would only be compressed as before: tests/doc/pdf.sh reads the level in
// the streams' zlib headers.
#include <zlib.h>

extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int /*level*/,
                                                                  const char* version,
                                                                  int stream_size) {
    return deflateInit2_(stream, Z_BEST_SPEED, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                         version, stream_size);
}
