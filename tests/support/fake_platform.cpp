/*
 * Supplies the helpers with which the tests build a run in-process, drive single stages of it and
 * read back what it wrote. InProcessRun moves the process into a temporary directory and points
 * the run's three streams at unlinked temporary files, whose contents are later read by
 * descriptor. The stage helpers take their arguments from the RunContext, and those that need a
 * function index first complete the function tree through finished_index.
 */
#include "support/fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "analysis/toc.h"
#include "listing/map_pages.h"
#include "model/view.h"
#include "run/driver.h"
#include "xref/linking.h"

namespace zebtest {

int define_function(zeb::RunContext& ctx, const std::string& name, int file, bool is_static) {
    // The listing's current file stays at this index after the call, so later steps that read it
    // see the file of the last function defined.
    ctx.doc.listing.file_index = file;
    int id = 0;
    // Inserting can change the root, for instance when the tree was empty, so the returned tree
    // has to be stored back.
    ctx.model.toc.function_tree =
        zeb::insert_function_name(ctx.model.arena, ctx.model.toc.function_tree, name, file,
                                  ctx.model.toc.function_id_count, id, is_static,
                                  ctx.settings.rules.functions_by_file);
    return id;
}

zeb::Gathering gathering(zeb::RunContext& ctx) {
    return zeb::Gathering{ctx.platform, ctx.settings.rules, ctx.messages, ctx.model.files};
}

zeb::FunctionIndex finished_index(zeb::RunContext& ctx) {
    // A background thread may still be linking nodes, so the tree must be complete before its root
    // and count are read.
    zeb::complete_function_tree(ctx.findings);
    return zeb::FunctionIndex(ctx.model.toc.function_tree, ctx.model.toc.function_id_count);
}

void link_calls(zeb::RunContext& ctx) {
    zeb::link_calls(ctx.model, ctx.settings.rules, finished_index(ctx));
}

void run_cross_reference(zeb::RunContext& ctx) {
    const zeb::FunctionIndex index = finished_index(ctx);
    zeb::run_cross_reference(ctx, true, index);
}

void print_maps(zeb::RunContext& ctx) {
    // The index is kept in a local so that it outlives the temporary view built from it.
    const zeb::FunctionIndex index = finished_index(ctx);
    zeb::print_maps(ctx.doc, zeb::ModelView(ctx.model, ctx.settings, index));
}

void add_toc_entry(zeb::RunContext& ctx) {
    zeb::add_toc_entry(ctx.findings, ctx.doc.listing, ctx.doc.page.page_number);
}

std::vector<int> relation_values(const zeb::XrefNode* list) {
    std::vector<int> v;
    for (; list != nullptr; list = list->next) v.push_back(list->value);
    return v;
}

int temp_fd() {
    // mkstemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/zebtest-stream-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp");
    // With the name gone the file lives only as long as its descriptor, so nothing is left on disk
    // even if a test aborts.
    unlink(name);
    return fd;
}

std::string written_by(const std::function<void(zeb::FdWriter&)>& write) {
    const int fd = temp_fd();
    {
        zeb::FdWriter out(fd, zeb::Sink::standard_output);
        write(out);
        // The writer is flushed and ended before the file is read, or buffered text would be
        // absent from the result.
        out.flush();
    }
    std::string text = read_fd_contents(fd);
    ::close(fd);
    return text;
}

std::string read_fd_contents(int fd) {
    std::string s;
    char buf[65536];
    off_t pos = 0;
    for (;;) {
        // pread keeps its own position and leaves the descriptor's offset alone, so a stream can
        // be read from its start repeatedly while writing goes on at its end.
        ssize_t n = pread(fd, buf, sizeof buf, pos);
        if (n <= 0) break;
        s.append(buf, static_cast<size_t>(n));
        pos += n;
    }
    return s;
}

InProcessRun::InProcessRun() {
    char tmpl[] = "/tmp/zebtest-run-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
    // The old directory must be noted before the change. The current directory belongs to the
    // whole process, so runs that overlap have to end in reverse order.
    old_cwd_ = std::filesystem::current_path().string();
    if (chdir(dir_.c_str()) != 0) throw std::runtime_error("chdir");
    out_fd_ = temp_fd();
    err_fd_ = temp_fd();
    in_fd_ = temp_fd();
    ctx.doc.stdout_fd = out_fd_;
    ctx.messages.fd = err_fd_;
    ctx.stdin_fd = in_fd_;
}

InProcessRun::~InProcessRun() {
    if (chdir(old_cwd_.c_str()) != 0) {
    }
    close(out_fd_);
    close(err_fd_);
    close(in_fd_);
    std::error_code ec;
    // The error code form reports a failed removal without throwing, since an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(dir_, ec);
}

int InProcessRun::run(const std::vector<std::string>& words) {
    std::vector<std::string> args = {"zeb"};
    args.insert(args.end(), words.begin(), words.end());
    return zeb::run_zeb(ctx, args);
}

std::string InProcessRun::out() {
    if (ctx.doc.std_out) ctx.doc.std_out.reset();  // nothing unflushed is part of the output
    return read_fd_contents(out_fd_);
}
std::string InProcessRun::err() { return read_fd_contents(err_fd_); }

void InProcessRun::set_stdin(const std::string& data) {
    if (pwrite(in_fd_, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size()))
        throw std::runtime_error("pwrite");
    // The run reads from the descriptor's offset, so it is put at the start of the data.
    lseek(in_fd_, 0, SEEK_SET);
}

void InProcessRun::write_file(const std::string& name, const std::string& content) {
    std::filesystem::path p = std::filesystem::path(dir_) / name;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before a run opens it.
    std::ofstream(p, std::ios::binary) << content;
}

std::vector<std::string> InProcessRun::files_in_dir() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order; sorting lets tests compare with a plain list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zebtest
