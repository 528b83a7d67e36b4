#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "run/driver.h"
#include "run/run_context.h"

int main(int argc, char** argv) {
    zeb::reserve_standard_descriptors();
    zeb::PosixPlatform platform;
    zeb::RunContext ctx(platform);
    std::vector<std::string> args(argv, argv + argc);
    return zeb::run_zeb(ctx, args);
}
