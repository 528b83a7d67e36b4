// Runs the built zeb binary in a directory and captures everything it does.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zebtest {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;       // exit status, or 128 + signal when killed
};

struct RunOptions {
    std::string cwd;                           // directory to run in
    std::string stdin_data;                    // fed on standard input
    bool stdin_is_null = true;                 // /dev/null unless stdin_data is used
    std::map<std::string, std::string> env;    // added to the pinned environment
    std::string stdout_path;                   // when set, standard output goes to this file
};

// argv[0] is "zeb"; the environment is SOURCE_DATE_EPOCH=0, TZ=UTC, LC_ALL=C
// and PATH, plus opts.env.
RunResult run_zeb(const std::vector<std::string>& args, const RunOptions& opts);

// A fresh empty directory under the system temporary directory, removed by
// the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& content) const;
    std::vector<std::string> list() const;  // names in the directory, sorted

private:
    std::string path_;
};

// The null-ended pointers execve takes, to make before a fork so that the
// child allocates nothing; valid while words lives.
std::vector<char*> c_strings(const std::vector<std::string>& words);

// Runs the program at path with argv and env (each "NAME=value") in cwd,
// standard input from /dev/null and standard output and error to files of
// their own, not pipes. in_child(arg), when given, runs in the child just
// before the program starts. status is the exit status, or 128 + signal.
RunResult run_to_files(const std::string& path, const std::vector<std::string>& argv,
                       const std::vector<std::string>& env, const std::string& cwd,
                       const std::string& out_path, const std::string& err_path,
                       void (*in_child)(int) = nullptr, int arg = 0);

std::string read_file(const std::string& path);
std::string binary_path();
std::string source_dir();

}  // namespace zebtest
