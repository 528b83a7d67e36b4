// Arbitrary argument vectors through the switch handling and the run they
// start. The input is split on NUL bytes into the words after the program
// name. The run happens in the private working directory, which holds two
// small sources, a response file naming them and a header file; a word that
// could name something outside it (a "/" or "..") makes the input
// uninteresting, so only that directory is ever touched. Files the run is
// asked to write (--json=F, --dot=F, --dot-modules=F, --pdf=F, and the
// directory of --html=DIR) are its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "fuzz_support.h"
#include "run/driver.h"
#include "run/run_context.h"

namespace {

constexpr size_t max_words = 1000;

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    zebfuzz::Workspace& w = zebfuzz::Workspace::get();
    w.fixed_files["a.c"] =
        "int main(argc, argv)\n"
        "int argc;\n"
        "char **argv;\n"
        "{\n"
        "\tshow(argc);\n"
        "\treturn count(argv);\n"
        "}\n";
    w.fixed_files["b.c"] =
        "void show(n)\n"
        "{\n"
        "\tprintf(\"%d\\n\", count(0) + n);\n"
        "}\n"
        "\n"
        "int count(p)  /* how many */\n"
        "{\n"
        "\treturn p != 0;\n"
        "}\n";
    w.fixed_files["list"] = "a.c\nb.c\n";
    w.fixed_files["head"] = "Header line\nSecond header line\n";
    w.install_fixed_files();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setup();
    zebfuzz::Workspace& w = zebfuzz::Workspace::get();

    std::vector<std::string> args = {"zeb"};
    std::string word;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            if (word.find('/') != std::string::npos || word.find("..") != std::string::npos)
                return 0;
            args.push_back(word);
            word.clear();
            if (args.size() > max_words) return 0;
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }

    // The files the outputs besides the text are asked to write (--json=F
    // and the like) are the run's to make. One of the fixed files named so
    // would be overwritten by design: such an input tells nothing.
    // ("-" is standard output for all but --html, which refuses it)
    struct Output {
        const char* option;
        bool dash_is_standard_output;
    };
    std::vector<std::string> outputs;
    for (const std::string& a : args) {
        for (const Output& o : {Output{"--json=", true}, Output{"--dot=", true},
                                Output{"--dot-modules=", true}, Output{"--pdf=", true},
                                Output{"--html=", false}}) {
            const std::string prefix = o.option;
            if (a.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string file = a.substr(prefix.size());
            if (file.empty() || (file == "-" && o.dash_is_standard_output)) continue;
            if (w.fixed_files.count(file) != 0) return 0;
            // ("." or a name given twice: only what the run makes is removed)
            struct stat st;
            if (::lstat(file.c_str(), &st) != 0) outputs.push_back(file);
        }
    }

    int status;
    {
        zebfuzz::QuietPlatform platform;
        zeb::RunContext ctx(platform);
        w.attach(ctx);
        status = zeb::run_zeb(ctx, args);
    }
    std::string err = w.captured();
    // what the run was asked to write goes before the directory is checked;
    // anything else it left (a temporary file beside an output) is a finding
    for (const std::string& file : outputs) w.remove_file(file);
    zebfuzz::check_after_run("fuzz_switches", status, args);
    // Every run that does not end normally says why.
    if (status != 0 && err.empty())
        zebfuzz::finding("fuzz_switches", "run ended with status " + std::to_string(status) +
                                              " and nothing on the error stream",
                         args);
    return 0;
}
