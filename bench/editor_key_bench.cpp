// Time per key through the message editor: the key handling, the refresh of
// the window and the shadow update that sends the changes, on an ANSI caller
// at 80x25, with texts of 1 KB and 32 KB. Each iteration is a pair of keys
// that leaves the text as it was (a character and Backspace, Down and Up),
// so every iteration works on the same text.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/wire_script.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "host/scripted/scripted_host.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

namespace {

constexpr KeyCode backspace = 0x08;

// Paragraphs of prose, separated by empty rows, of exactly size characters.
std::string textOf(std::size_t size) {
    bench::Words w(7);
    std::string t;
    while (t.size() < size) {
        for (int i = 0; i < 4; ++i) {
            if (i > 0) t += ' ';
            t += w.sentence();
        }
        t += "\n\n";
    }
    t.resize(size);
    return t;
}

// The editor as the application builds it, on a scripted ANSI caller.
class Bench {
public:
    explicit Bench(std::size_t size) {
        host.values.connectionSpeed = 38400;
        host.values.userFlags = HostValues::flagAnsi;
        host.idleLimit = LONG_MAX;
        settings = std::make_unique<Settings>();
        settings->items[Settings::textWindow].row = 5;
        settings->items[Settings::textWindow].attr = 0x07;
        settings->items[Settings::textWindow].length = 0x0E;
        theSettings = settings.get();
        screen = std::make_unique<Screen>();
        theScreen = screen.get();
        input = std::make_unique<KeyInput>();
        theKeyInput = input.get();
        editor = std::make_unique<MessageEditor>(screen->layout(), 0x07);
        theEditor = editor.get();
        Message& m = *editor->message;
        std::string t = textOf(size);
        std::memcpy(m.buffer, t.data(), t.size());
        m.length = static_cast<std::uint16_t>(t.size());
        m.rewrap();
    }
    ~Bench() {
        theEditor = nullptr;
        editor.reset();
        theKeyInput = nullptr;
        input.reset();
        theScreen = nullptr;
        screen.reset();
        theSettings = nullptr;
    }

    void placeCursor(std::uint16_t offset) {
        Message& m = *editor->message;
        m.setCursorOffset(offset);
        m.locateCursor();
        m.needsRedraw = true;
        editor->repaint();
        host.clearOutput();
    }

    // One key through the editor's loop as the caller's key would go.
    void key(KeyCode k) {
        input->pushKey(k, false);
        benchmark::DoNotOptimize(editor->run());
    }

    std::uint16_t length() const { return editor->message->length; }

    ScriptedHost host;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<KeyInput> input;
    std::unique_ptr<MessageEditor> editor;
};

enum Case { typeAtEnd, typeInMiddle, cursorDownUp, pageDownUp };

void run(benchmark::State& state, Case c) {
    std::size_t size = static_cast<std::size_t>(state.range(0));
    Bench b(size);
    // The middle of a paragraph near the middle of the text.
    std::uint16_t middle = static_cast<std::uint16_t>(size / 2);
    while (middle > 0 && b.editor->message->buffer[middle] == '\n') --middle;
    b.placeCursor(c == typeAtEnd ? b.length() : middle);
    KeyCode first = 'x', second = backspace;
    if (c == cursorDownUp) first = Key::down, second = Key::up;
    if (c == pageDownUp) first = Key::pageDown, second = Key::pageUp;
    long bytes = 0;
    for (auto _ : state) {
        b.key(first);
        b.key(second);
        bytes += static_cast<long>(b.host.wire.size());
        b.host.clearOutput();
    }
    state.counters["per_key"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_key"] =
        benchmark::Counter(static_cast<double>(bytes) / (2.0 * static_cast<double>(state.iterations())));
}

constexpr int small = 1024;
constexpr int large = 32000;  // the text buffer holds 32767 characters

BENCHMARK_CAPTURE(run, type_at_end, typeAtEnd)->Arg(small)->Arg(large);
BENCHMARK_CAPTURE(run, type_in_middle, typeInMiddle)->Arg(small)->Arg(large);
BENCHMARK_CAPTURE(run, cursor_down_up, cursorDownUp)->Arg(small)->Arg(large);
BENCHMARK_CAPTURE(run, page_down_up, pageDownUp)->Arg(small)->Arg(large);

// Keeps each run's time per key (the median when repeated) so that main can
// print the ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
            auto it = r.counters.find("per_key");
            if (it != r.counters.end()) perKey[r.run_name.str()] = it->second.value;
        }
    }
    std::map<std::string, double> perKey;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n%-16s %14s %14s %8s\n", "case", "1 KB (us/key)", "32 KB (us/key)", "ratio");
    for (const char* name : {"type_at_end", "type_in_middle", "cursor_down_up", "page_down_up"}) {
        std::string prefix = std::string("run/") + name + "/";
        auto a = collector.perKey.find(prefix + std::to_string(small));
        auto b = collector.perKey.find(prefix + std::to_string(large));
        if (a == collector.perKey.end() || b == collector.perKey.end()) continue;
        std::printf("%-16s %14.2f %14.2f %8.2f\n", name, a->second * 1e6, b->second * 1e6,
                    b->second / a->second);
    }
    benchmark::Shutdown();
    return 0;
}
