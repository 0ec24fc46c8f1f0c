// Reads the product's sources below a source root and reports, one line
// each with file and line, what breaks the way they are layered:
//   - an #include "..." against the order host <- config <- terminal <-
//     editor <- app (host/linux and host/scripted see host/ and their own
//     folder only, and nothing else sees them), or one not spelled from
//     the source root;
//   - a header from outside the C++ standard library (C, POSIX, a third
//     party's) anywhere but host/linux/, the one place that talks to the
//     operating system;
//   - a source file without a header of its own;
//   - a cycle among the product's headers, a header and its source file
//     taken as one piece.
// Exits 1 when it found anything. Usage: layers_check <source-root>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string folder;
    std::set<std::string> sees;  // its own folder included
    bool inOrder;                // in the host..app chain, not beside it
    int rank;
};

const std::vector<Layer> layers = {
    {"host", {"host"}, true, 0},
    {"host/linux", {"host", "host/linux"}, false, 0},
    {"host/scripted", {"host", "host/scripted"}, false, 0},
    {"config", {"host", "config"}, true, 1},
    {"terminal", {"host", "config", "terminal"}, true, 2},
    {"editor", {"host", "config", "terminal", "editor"}, true, 3},
    {"app", {"host", "config", "terminal", "editor", "app"}, true, 4},
};

const Layer* layerOf(const std::string& path) {
    const Layer* found = nullptr;
    for (const Layer& l : layers) {
        std::string prefix = l.folder + "/";
        bool direct =
            path.compare(0, prefix.size(), prefix) == 0 && path.find('/', prefix.size()) == std::string::npos;
        if (direct) found = &l;
    }
    return found;
}

// The C++ standard library's headers, the C compatibility ones among
// them: all that a folder but host/linux may include. Anything else (a C
// or POSIX header, a third-party library's) ties the code to a platform or
// a package, so only the Linux host may include it.
bool isStandardHeader(const std::string& name) {
    static const std::set<std::string> names = {
        // C++ library, to C++23.
        "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono", "compare",
        "complex", "concepts", "condition_variable", "coroutine", "deque", "exception", "execution",
        "expected", "filesystem", "flat_map", "flat_set", "format", "forward_list", "fstream", "functional",
        "future", "generator", "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream",
        "iterator", "latch", "limits", "list", "locale", "map", "mdspan", "memory", "memory_resource",
        "mutex", "new", "numbers", "numeric", "optional", "ostream", "print", "queue", "random", "ranges",
        "ratio", "regex", "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span",
        "spanstream", "sstream", "stack", "stacktrace", "stdexcept", "stdfloat", "stop_token", "streambuf",
        "string", "string_view", "syncstream", "system_error", "thread", "tuple", "type_traits", "typeindex",
        "typeinfo", "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector", "version",
        // The C library as C++ declares it.
        "cassert", "cctype", "cerrno", "cfenv", "cfloat", "cinttypes", "climits", "clocale", "cmath",
        "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctime",
        "cuchar", "cwchar", "cwctype"};
    return names.count(name) != 0;
}

struct Include {
    std::string file;  // relative to the root
    int line;
    bool quoted;
    std::string name;
};

std::string stem(const std::string& path) { return path.substr(0, path.rfind('.')); }

class Checker {
public:
    explicit Checker(fs::path r) : root(std::move(r)) {}

    int run() {
        for (const Layer& l : layers) {
            fs::path dir = root / l.folder;
            if (!fs::is_directory(dir)) continue;
            for (const auto& e : fs::directory_iterator(dir)) {
                std::string ext = e.path().extension().string();
                if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                    files.push_back(l.folder + "/" + e.path().filename().string());
            }
        }
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) readIncludes(f);
        for (const std::string& f : files) checkOwnHeader(f);
        for (const Include& inc : includes) checkInclude(inc);
        findCycles();
        return faults == 0 ? 0 : 1;
    }

private:
    void fault(const std::string& text) {
        std::cout << text << "\n";
        ++faults;
    }

    bool exists(const std::string& rel) const { return std::binary_search(files.begin(), files.end(), rel); }

    void readIncludes(const std::string& file) {
        static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
        std::ifstream in(root / file);
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, directive)) includes.push_back({file, n, m[1] == "\"", m[2]});
        }
    }

    void checkOwnHeader(const std::string& file) {
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".cpp") != 0) return;
        if (file == "host/linux/main.cpp") return;
        std::string own = stem(file) + ".h";
        if (exists(own)) return;
        // The host's implementations may define what a host/ header declares.
        const Layer* l = layerOf(file);
        std::string name = fs::path(own).filename().string();
        if (l != nullptr && !l->inOrder && exists("host/" + name)) return;
        fault(file + ": no header of its own (" + own + ")");
    }

    void checkInclude(const Include& inc) {
        std::string where = inc.file + ":" + std::to_string(inc.line) + ": ";
        const Layer* from = layerOf(inc.file);
        if (!inc.quoted) {
            if (from->folder != "host/linux" && !isStandardHeader(inc.name))
                fault(where + "includes <" + inc.name +
                      ">: not a C++ standard header; others belong in host/linux only");
            return;
        }
        const Layer* to = layerOf(inc.name);
        if (to == nullptr) {
            fault(where + "includes \"" + inc.name + "\": not spelled from the source root as folder/name.h");
            return;
        }
        if (from->sees.count(to->folder) != 0) return;
        bool upward = from->inOrder && to->inOrder && to->rank > from->rank;
        fault(where + "includes " + inc.name + ": " + from->folder + " may not see " + to->folder +
              (upward ? " (upward)" : " (sideways)"));
    }

    bool allowed(const Include& inc) const {
        const Layer* from = layerOf(inc.file);
        const Layer* to = layerOf(inc.name);
        return to != nullptr && from->sees.count(to->folder) != 0;
    }

    // Pieces are a header with its source file; an edge is the first
    // include that leads from one piece to another. Includes against the
    // order are reported already and left out, so what is told here is a
    // cycle within the order: one for each set of pieces that all reach
    // each other, the shortest through the first piece of the set.
    void findCycles() {
        for (const Include& inc : includes) {
            if (!inc.quoted || !exists(inc.name) || !allowed(inc)) continue;
            std::string a = stem(inc.file), b = stem(inc.name);
            if (a != b && edges[a].count(b) == 0) edges[a][b] = inc.file + ":" + std::to_string(inc.line);
        }
        for (const std::string& f : files) strongConnect(stem(f));
        for (const std::set<std::string>& group : groups)
            if (group.size() > 1) reportCycle(group);
    }

    // Tarjan's strongly connected components.
    void strongConnect(const std::string& piece) {
        if (order.count(piece) != 0) return;
        int index = static_cast<int>(order.size());
        order[piece] = index;
        low[piece] = index;
        stack.push_back(piece);
        onStack.insert(piece);
        for (const auto& [next, where] : edges[piece]) {
            if (order.count(next) == 0) {
                strongConnect(next);
                low[piece] = std::min(low[piece], low[next]);
            } else if (onStack.count(next) != 0) {
                low[piece] = std::min(low[piece], order[next]);
            }
        }
        if (low[piece] != order[piece]) return;
        std::set<std::string> group;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            group.insert(member);
        } while (member != piece);
        groups.push_back(group);
    }

    void reportCycle(const std::set<std::string>& group) {
        const std::string& first = *group.begin();
        std::map<std::string, std::string> cameFrom;
        std::vector<std::string> queue = {first};
        for (std::size_t i = 0; i < queue.size() && cameFrom.count(first) == 0; ++i) {
            for (const auto& [next, where] : edges[queue[i]]) {
                if (group.count(next) == 0 || cameFrom.count(next) != 0) continue;
                cameFrom[next] = queue[i];
                queue.push_back(next);
            }
        }
        std::vector<std::string> cycle = {first};
        for (std::string at = cameFrom[first]; at != first; at = cameFrom[at]) cycle.push_back(at);
        std::reverse(cycle.begin() + 1, cycle.end());
        std::string chain, how;
        for (std::size_t i = 0; i < cycle.size(); ++i) {
            const std::string& to = cycle[(i + 1) % cycle.size()];
            chain += cycle[i] + " -> ";
            how += (how.empty() ? "" : "; ") + edges[cycle[i]][to] + " includes " + to + ".h";
        }
        fault("include cycle: " + chain + first + " (" + how + ")");
    }

    fs::path root;
    std::vector<std::string> files;
    std::vector<Include> includes;
    std::map<std::string, std::map<std::string, std::string>> edges;
    std::map<std::string, int> order, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::set<std::string>> groups;
    int faults = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::cerr << "usage: layers_check <source-root>\n";
        return 2;
    }
    return Checker(argv[1]).run();
}
