#include <new>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/posix_platform.h"
#include "run/driver.h"
#include "run/run_context.h"

int main(int argc, char** argv) {
    zeb::reserve_standard_descriptors();
    zeb::install_memory_failure_exit();
    try {
        static zeb::PosixPlatform platform;
        // The run's tables (thousands of names and list nodes) live until the
        // process ends, which frees them all at once: the context is never
        // destroyed, as freeing them one by one would only cost time. Every
        // descriptor and the spool file are dealt with inside run_zeb. (Held in a
        // static, the context stays reachable, so leak checkers see no leak.)
        static zeb::RunContext* ctx = new zeb::RunContext(platform);
        std::vector<std::string> args(argv, argv + argc);
        return zeb::run_zeb(*ctx, args);
    } catch (const std::bad_alloc&) {
        // before the run began: there is no spool yet
        static const char message[] = "\nMemory Allocation Error\n";
        zeb::write_all(2, message, sizeof message - 1);
        return 1;
    }
}
