#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "run/driver.h"
#include "run/run_context.h"

int main(int argc, char** argv) {
    zeb::reserve_standard_descriptors();
    static zeb::PosixPlatform platform;
    // The run's tables (thousands of names and list nodes) live until the
    // process ends, which frees them all at once: the context is never
    // destroyed, as freeing them one by one would only cost time. Every
    // descriptor and the spool file are dealt with inside run_zeb. (Held in a
    // static, the context stays reachable, so leak checkers see no leak.)
    static zeb::RunContext* ctx = new zeb::RunContext(platform);
    std::vector<std::string> args(argv, argv + argc);
    return zeb::run_zeb(*ctx, args);
}
