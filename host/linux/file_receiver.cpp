#include "host/linux/file_receiver.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

bool FileReceiver::parseParameters(const std::string& parameters, Request& request) {
    std::istringstream in(parameters);
    for (std::string word; in >> word;) {
        if (word.size() > 3 && (word.compare(0, 3, "/F=") == 0 || word.compare(0, 3, "/f=") == 0))
            request.target = word.substr(3);
        else if (word.size() > 3 && (word.compare(0, 3, "/L=") == 0 || word.compare(0, 3, "/l=") == 0))
            request.log = word.substr(3);
    }
    return !request.target.empty() && !request.log.empty();
}

std::string FileReceiver::makePrivateDir(const std::string& target) {
    // Next to the target, so the file can be renamed into place.
    std::size_t slash = target.rfind('/');
    std::string near = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& base : {near, std::string(tmp && *tmp ? tmp : "/tmp") + "/"}) {
        std::string pattern = base + ".quorvex-receive-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) return pattern;  // mode 0700
    }
    return {};
}

void FileReceiver::runChild(const std::string& dir, int inFd, int outFd) {
    if (inChild) inChild();
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    rlimit limit{static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int quiet = ::open("/dev/null", O_WRONLY);
    // Order matters when the line is descriptor 0 or 1 already.
    int a = ::dup(inFd), b = ::dup(outFd);
    if (a < 0 || b < 0 || quiet < 0) ::_exit(126);
    ::dup2(a, 0);
    ::dup2(b, 1);
    ::dup2(quiet, 2);  // the program's chatter must not reach the caller
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    std::vector<char*> args;
    for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

bool FileReceiver::waitChild(pid_t pid) {
    for (int waited = 0;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            problem = WIFSIGNALED(status) ? "receive program ended by signal " + std::to_string(WTERMSIG(status))
                                          : "receive program failed with status " +
                                                std::to_string(WEXITSTATUS(status));
            return false;
        }
        if (r < 0 && errno != EINTR) {
            problem = "lost the receive program";
            return false;
        }
        if (waited >= timeLimitMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            problem = "receive program took too long";
            return false;
        }
        ::poll(nullptr, 0, 20);
        waited += 20;
    }
}

bool FileReceiver::takeFile(const std::string& dir, const std::string& target, std::uint64_t& size) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    std::string found;
    int entries = 0;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        ++entries;
        found = e->d_name;
    }
    ::closedir(d);
    if (entries != 1) {
        problem = entries == 0 ? "nothing received" : "more than one file received";
        return false;
    }
    std::string path = dir + "/" + found;
    struct stat st;
    // lstat: a link or a directory is not a received file.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "received something that is not a file";
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    if (::rename(path.c_str(), target.c_str()) == 0) return true;
    std::error_code ec;
    std::filesystem::copy_file(path, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) problem = "cannot store the received file: " + ec.message();
    return !ec;
}

bool FileReceiver::writeLog(const std::string& log, const std::string& target, std::uint64_t size) {
    std::FILE* f = std::fopen(log.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fprintf(f, "RCV %s %llu\r\n", target.c_str(), static_cast<unsigned long long>(size)) > 0;
    return std::fclose(f) == 0 && ok;
}

bool FileReceiver::receive(const Request& request, int inFd, int outFd) {
    problem.clear();
    if (argv.empty()) {
        problem = "no receive command";
        return false;
    }
    std::string dir = makePrivateDir(request.target);
    if (dir.empty()) {
        problem = "cannot make a private directory";
        return false;
    }
    bool ok = false;
    pid_t pid = ::fork();
    if (pid == 0) runChild(dir, inFd, outFd);
    std::uint64_t size = 0;
    if (pid < 0) problem = "cannot start the receive program";
    else ok = waitChild(pid) && takeFile(dir, request.target, size);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (ok && !writeLog(request.log, request.target, size)) {
        problem = "cannot write the transfer log";
        ok = false;
    }
    return ok;
}
