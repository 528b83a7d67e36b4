// The layers of src/, read from the #include lines: a directory includes
// only itself and the directories below it, in the order
//   run > input > listing > xref > output > analysis > model > platform
// (src/main.cpp stands above them all), and no file includes itself back
// through others.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> layers = {"run",    "input",    "listing", "xref",
                                         "output", "analysis", "model",   "platform"};

int rank_of(const std::string& dir) {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == dir) return static_cast<int>(i);
    return -1;  // the top of the tree (main.cpp) or a generated header
}

// path relative to src -> the files it includes that are in src
using Includes = std::map<std::string, std::vector<std::string>>;

Includes read_includes(const fs::path& src) {
    Includes includes;
    const std::regex quoted(R"(^\s*#\s*include\s+"([^"]+)\")");
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string name = fs::relative(e.path(), src).generic_string();
        std::vector<std::string>& of = includes[name];
        std::ifstream in(e.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, quoted) && fs::exists(src / m[1].str())) of.push_back(m[1].str());
    }
    return includes;
}

std::string dir_of(const std::string& name) {
    size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// Every include against the order of the layers, as "from -> to".
std::vector<std::string> upward_edges(const Includes& includes) {
    std::vector<std::string> found;
    for (const auto& [from, targets] : includes) {
        const int from_rank = rank_of(dir_of(from));
        if (from_rank < 0) continue;  // main.cpp may include anything
        for (const std::string& to : targets) {
            const int to_rank = rank_of(dir_of(to));
            if (to_rank < from_rank) found.push_back(from + " -> " + to);
        }
    }
    return found;
}

// A cycle of files, as the files on it; empty when there is none.
std::vector<std::string> file_cycle(const Includes& includes) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& f) {
        state[f] = 1;
        path.push_back(f);
        auto it = includes.find(f);
        if (it != includes.end()) {
            for (const std::string& to : it->second) {
                if (state[to] == 1) {
                    cycle.assign(std::find(path.begin(), path.end(), to), path.end());
                    cycle.push_back(to);
                    return true;
                }
                if (state[to] == 0 && visit(to)) return true;
            }
        }
        path.pop_back();
        state[f] = 2;
        return false;
    };
    for (const auto& [f, targets] : includes)
        if (state[f] == 0 && visit(f)) break;
    return cycle;
}

std::string joined(const std::vector<std::string>& v, const char* sep) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : sep) + x;
    return s;
}

TEST(Layers, NoIncludeRunsAgainstTheOrderOfTheLayers) {
    const Includes includes = read_includes(fs::path(ZEB_SOURCE_DIR) / "src");
    ASSERT_GT(includes.size(), 50u);  // the tree was found
    const std::vector<std::string> up = upward_edges(includes);
    EXPECT_TRUE(up.empty()) << joined(up, "\n");
    // every layer is there
    for (const std::string& layer : layers) {
        bool has_files = false;
        for (const auto& [name, targets] : includes) has_files |= dir_of(name) == layer;
        EXPECT_TRUE(has_files) << layer;
    }
}

TEST(Layers, NoFileIncludesItselfThroughOthers) {
    const std::vector<std::string> cycle = file_cycle(read_includes(fs::path(ZEB_SOURCE_DIR) / "src"));
    EXPECT_TRUE(cycle.empty()) << joined(cycle, " -> ");
}

// The check itself, on a small tree with one include against the order and
// one cycle.
TEST(Layers, TheCheckFindsAnUpwardIncludeAndACycle) {
    const fs::path src = fs::temp_directory_path() / ("zeb-layers-" + std::to_string(::getpid()));
    fs::create_directories(src / "model");
    fs::create_directories(src / "listing");
    fs::create_directories(src / "platform");
    std::ofstream(src / "model/a.h") << "#include \"listing/b.h\"\n#include \"platform/c.h\"\n";
    std::ofstream(src / "listing/b.h") << "#include \"model/a.h\"\n#include <vector>\n";
    std::ofstream(src / "platform/c.h") << "// #include \"model/a.h\" in a comment\n";
    const Includes includes = read_includes(src);
    EXPECT_EQ(upward_edges(includes), std::vector<std::string>{"model/a.h -> listing/b.h"});
    EXPECT_EQ(file_cycle(includes), (std::vector<std::string>{"listing/b.h", "model/a.h", "listing/b.h"}));
    fs::remove_all(src);
}

}  // namespace
