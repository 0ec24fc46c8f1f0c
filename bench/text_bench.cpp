// Cost of one editing key on texts of growing size: typing, deleting and
// moving at the start, in the middle and at the end of the text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "config/settings.h"
#include "editor/text.h"
#include "host/key_codes.h"
#include "host/scripted/scripted_host.h"
#include "terminal/screen.h"
#include "terminal/shadow_window.h"

namespace {

constexpr KeyCode keysPerPass[] = {'x',       Key::backspace, Key::right,     Key::left,
                                   Key::down, Key::up,        Key::ctrlRight, Key::ctrlLeft};
constexpr int keyCount = sizeof keysPerPass / sizeof keysPerPass[0];
constexpr int sizes[] = {1024, 8 * 1024, 32 * 1024 - 800};
const char* const positionNames[] = {"start", "middle", "end"};

ShadowWindow* benchWindow = nullptr;

// Paragraphs all alike, so that every position sees the same rows around it.
std::string sampleText(int size) {
    const std::string paragraph =
        "the caller types a reply to the message quoted from the board, and the sysop "
        "wrote: thanks for the answer, it will be in the next issue of the letter\n";
    std::string s;
    while (static_cast<int>(s.size()) < size) s += paragraph;
    s.resize(static_cast<std::size_t>(size));
    return s;
}

// The start of the paragraph holding offset, plus a few columns.
std::uint16_t paragraphPosition(const std::string& s, std::size_t offset) {
    std::size_t start = s.rfind('\n', offset);
    return static_cast<std::uint16_t>((start == std::string::npos ? 0 : start + 1) + 12);
}

void keys(benchmark::State& state) {
    int size = sizes[state.range(0)];
    Text text(benchWindow);
    text.wrapWidth = 79;
    text.windowHeight = 20;
    std::string s = sampleText(size);
    std::memcpy(text.buffer, s.data(), s.size());
    text.length = static_cast<std::uint16_t>(s.size());
    text.rewrap();
    // Away from the very edges, so that each pass leaves the text as it was.
    std::size_t offsets[] = {200, s.size() / 2, s.size() - 400};
    text.setCursorOffset(paragraphPosition(s, offsets[state.range(1)]));
    // The cursor's row in the middle of the window, wherever that can be.
    text.topRow = static_cast<std::int16_t>(std::max(0, text.currentRow() - 10));
    text.rewrap();
    for (auto _ : state) {
        for (KeyCode k : keysPerPass) {
            benchmark::DoNotOptimize(text.handleKey(k));
            text.drawWindow();
        }
    }
    state.SetItemsProcessed(state.iterations() * keyCount);
    state.SetLabel(std::to_string(size) + " bytes, " + positionNames[state.range(1)]);
}

BENCHMARK(keys)->ArgsProduct({{0, 1, 2}, {0, 1, 2}});

// Prints, after the usual table, the time per key for each size and the
// ratio of the largest size to the smallest.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions only the medians count.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
            auto items = run.counters.find("items_per_second");
            if (items == run.counters.end() || items->second.value <= 0) continue;
            int size = std::stoi(run.report_label.substr(0, run.report_label.find(' ')));
            perKey[size].first += 1e9 / items->second.value;
            perKey[size].second += 1;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (perKey.empty()) return;
        std::printf("\nTime per key (mean of start, middle and end):\n");
        for (const auto& [size, sum] : perKey)
            std::printf("  %6d bytes: %8.1f ns\n", size, sum.first / sum.second);
        double smallest = perKey.begin()->second.first / perKey.begin()->second.second;
        double largest = perKey.rbegin()->second.first / perKey.rbegin()->second.second;
        std::printf("Largest / smallest: %.3f\n", largest / smallest);
        if (perKey.size() > 2) {
            auto second = std::next(perKey.begin());
            double oneScreenUp = second->second.first / second->second.second;
            std::printf("Largest / %d bytes: %.3f\n", second->first, largest / oneScreenUp);
        }
    }

private:
    std::map<int, std::pair<double, int>> perKey;
};

}  // namespace

int main(int argc, char** argv) {
    ScriptedHost host;
    Settings settings;
    theSettings = &settings;
    settings.textCapacity = 32767;
    settings.rowCapacity = 2047;
    settings.insertMode = true;
    settings.fastScroll = false;
    Screen screen;
    theScreen = &screen;
    ShadowWindow window(0, 2, 78, 21, 0x07);
    benchWindow = &window;

    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    theScreen = nullptr;
    theSettings = nullptr;
    return 0;
}
