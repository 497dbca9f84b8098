// SPDX-License-Identifier: GPL-3.0-or-later
// The whole command-line job, process start to file written, beside
// ImageMagick's convert and pango-view doing the same job with the same font
// (pango-view: a system font, as it finds fonts by name), size and point size.
// Each pair runs in turn, so both see the same machine; the figure to quote is
// the median of the pairwise ratios.
#include "Goals.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kText = "艺术签名";

struct Run {
    double seconds = -1;   //!< wall time, -1 when the command failed
    double megabytes = 0;  //!< peak resident memory
    double cpuSeconds = 0; //!< user and system time of every thread
};

Run RunCommand(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    rusage usage{};
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {status == 0 ? seconds : -1, double(usage.ru_maxrss) / 1024,
            cpu(usage.ru_utime) + cpu(usage.ru_stime)};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

struct Preset {
    const char* name;
    const char* size;
    int points;
};
constexpr Preset kPresets[] = {
    {"small", "600x300", 60}, {"medium", "1200x600", 110}, {"large", "5000x2500", 550}};

std::vector<std::string> Ours(const Preset& preset, const char* color, const std::string& output)
{
    return {VELQUA_SIGN_PATH, "--text",    kText,      "--color", color,
            "--size",         preset.name, "--output", output};
}

std::vector<std::string> MagickAnnotate(std::vector<std::string> command, const Preset& preset)
{
    const std::string points = std::to_string(preset.points);
    command.insert(command.end(),
                   {"-density", "96", "-font", VELQUA_FONT_FILE, "-pointsize", points, "-fill",
                    "black", "-gravity", "center", "-annotate", "+0+0"});
    command.push_back(kText);
    command.push_back("/tmp/velqua-bench-magick.png");
    return command;
}

std::vector<std::string> MagickTransparent(const Preset& preset)
{
    return MagickAnnotate({"convert", "-size", preset.size, "xc:none"}, preset);
}

std::vector<std::string> MagickClassic(const Preset& preset)
{
    return MagickAnnotate(
        {"convert", VELQUA_CLASSIC_PICTURE, "-resize", std::string(preset.size) + "!"}, preset);
}

// pango-view sizes its picture to the text: a smaller picture than ours, the
// peer's advantage.
std::vector<std::string> PangoView(const Preset& preset)
{
    return {"pango-view",
            "-q",
            "--dpi=96",
            "--background=transparent",
            "--font=LXGW WenKai " + std::to_string(preset.points),
            "--text",
            kText,
            "-o",
            "/tmp/velqua-bench-pango.png"};
}

void Paired(benchmark::State& state, const std::vector<std::string>& ours,
            const std::vector<std::string>& theirs, const std::string& goal, double limit,
            const char* oursName = "ours_ms", const char* theirsName = "peer_ms")
{
    std::vector<double> ourTimes, theirTimes, ratios;
    for (auto _ : state) {
        const Run a = RunCommand(ours);
        const Run b = RunCommand(theirs);
        if (a.seconds < 0 || b.seconds < 0) {
            state.SkipWithError("a command failed");
            if (!goal.empty())
                goals::Record(goal, -1, -1, "ms", limit);
            return;
        }
        ourTimes.push_back(a.seconds);
        theirTimes.push_back(b.seconds);
        ratios.push_back(a.seconds / b.seconds);
        state.SetIterationTime(a.seconds);
    }
    state.counters[oursName] = Median(ourTimes) * 1000;
    state.counters[theirsName] = Median(theirTimes) * 1000;
    state.counters["ratio"] = Median(ratios);
    // The table's ratio is of the medians; the limit is held against it.
    if (!goal.empty())
        goals::Record(goal, Median(ourTimes) * 1000, Median(theirTimes) * 1000, "ms", limit);
}

void BM_AgainstMagick(benchmark::State& state, int preset, bool classic, double limit)
{
    const Preset& p = kPresets[preset];
    Paired(state, Ours(p, classic ? "0" : "3", "/tmp/velqua-bench-ours.png"),
           classic ? MagickClassic(p) : MagickTransparent(p),
           std::string("whole job, ") + p.name + (classic ? " classic" : " transparent") +
               ", vs ImageMagick",
           limit);
}
BENCHMARK_CAPTURE(BM_AgainstMagick, small_transparent, 0, false, 0.8)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstMagick, medium_transparent, 1, false, 0.5)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstMagick, large_transparent, 2, false, 0.18)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstMagick, small_classic, 0, true, 0.35)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstMagick, medium_classic, 1, true, 0.35)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstMagick, large_classic, 2, true, 0.10)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The small job done the plain Qt way (FloorJob.cpp): no goal of ours, but
// what a Qt program costs here, shown beside the goals for reference.
void BM_FloorAgainstMagick(benchmark::State& state)
{
    const Preset& p = kPresets[0];
    Paired(state,
           {VELQUA_FLOOR_JOB_PATH, VELQUA_FONT_FILE, kText, std::to_string(p.points), p.size,
            "/tmp/velqua-bench-floor.png"},
           MagickTransparent(p), "floor: plain Qt job, small transparent, vs ImageMagick",
           goals::kReference, "floor_ms");
}
BENCHMARK(BM_FloorAgainstMagick)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AgainstPangoView(benchmark::State& state, int preset)
{
    const Preset& p = kPresets[preset];
    Paired(state, Ours(p, "3", "/tmp/velqua-bench-ours.png"), PangoView(p),
           std::string("whole job, ") + p.name + " transparent, vs pango-view", 1.0);
}
BENCHMARK_CAPTURE(BM_AgainstPangoView, small, 0)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstPangoView, medium, 1)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstPangoView, large, 2)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Peak memory of the large transparent job against 1.3 times its picture
// (5000 x 2500, 4 bytes a pixel) plus what the libraries and the program take
// when it renders nothing.
void BM_LargeJobPeakMemory(benchmark::State& state)
{
    const double picture = 5000.0 * 2500 * 4 / (1024 * 1024);
    std::vector<double> peaks, floors;
    for (auto _ : state) {
        const Run job = RunCommand(Ours(kPresets[2], "3", "/tmp/velqua-bench-ours.png"));
        const Run idle = RunCommand({VELQUA_SIGN_PATH, "--list-colors"});
        if (job.seconds < 0 || idle.seconds < 0) {
            state.SkipWithError("a command failed");
            return;
        }
        peaks.push_back(job.megabytes);
        floors.push_back(idle.megabytes);
    }
    state.counters["peak_MiB"] = Median(peaks);
    state.counters["libraries_MiB"] = Median(floors);
    goals::Record("peak memory, large transparent, vs 1.3 x picture + libraries", Median(peaks),
                  1.3 * picture + Median(floors), "MB", 1.0);
}
BENCHMARK(BM_LargeJobPeakMemory)->Iterations(3);

// A batch file of count names.
const char* BatchNames(int count)
{
    const char* names = "/tmp/velqua-bench-names.txt";
    if (FILE* file = std::fopen(names, "w")) {
        for (int i = 1; i <= count; ++i)
            std::fprintf(file, "名字%d号\n", i);
        std::fclose(file);
    }
    return names;
}

std::vector<std::string> Batch(const char* program, const char* names, const char* color,
                               const char* size)
{
    return {program,       "--batch", names, "--output-dir", "/tmp/velqua-bench-batch",
            "--overwrite", "--color", color, "--size",       size};
}

// A batch of 200 names at the medium size: processor time per name, against
// the same batch written by the program as it was before its work on speed,
// when VELQUA_BASELINE_SIGN names such a build of velqua-sign.
void BM_BatchCpuPerName(benchmark::State& state, const char* color, const char* kind)
{
    constexpr int kNames = 200;
    const char* names = BatchNames(kNames);
    const auto batch = [&](const char* program) { return Batch(program, names, color, "medium"); };
    const char* baseline = std::getenv("VELQUA_BASELINE_SIGN");
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const Run a = RunCommand(batch(VELQUA_SIGN_PATH));
        const Run b = baseline ? RunCommand(batch(baseline)) : Run{};
        if (a.seconds < 0 || (baseline && b.seconds < 0)) {
            state.SkipWithError("a batch failed");
            return;
        }
        ours.push_back(a.cpuSeconds / kNames * 1000);
        theirs.push_back(b.cpuSeconds / kNames * 1000);
        state.SetIterationTime(a.seconds);
    }
    state.counters["cpu_ms_per_name"] = Median(ours);
    if (baseline) {
        state.counters["before_cpu_ms_per_name"] = Median(theirs);
        goals::Record(std::string("batch CPU per name, medium ") + kind + ", vs before",
                      Median(ours), Median(theirs), "ms", 0.7);
    }
}
BENCHMARK_CAPTURE(BM_BatchCpuPerName, transparent, "3", "transparent")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchCpuPerName, classic, "0", "classic")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Peak memory of a batch at the large size, one worker a processor, against
// the build before its workers shared the catalogue (VELQUA_BASELINE_SIGN).
// The classic scroll is the largest thing a worker used to hold of its own.
void BM_BatchPeakMemory(benchmark::State& state)
{
    const char* names = BatchNames(8);
    const char* baseline = std::getenv("VELQUA_BASELINE_SIGN");
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const Run a = RunCommand(Batch(VELQUA_SIGN_PATH, names, "0", "large"));
        const Run b = baseline ? RunCommand(Batch(baseline, names, "0", "large")) : Run{};
        if (a.seconds < 0 || (baseline && b.seconds < 0)) {
            state.SkipWithError("a batch failed");
            return;
        }
        ours.push_back(a.megabytes);
        theirs.push_back(b.megabytes);
    }
    const unsigned workers = std::thread::hardware_concurrency();
    state.counters["peak_MiB"] = Median(ours);
    state.counters["workers"] = workers;
    if (baseline)
        goals::Record("peak memory, batch of 8 large classic, " + std::to_string(workers) +
                          " workers, vs before",
                      Median(ours), Median(theirs), "MB", 0.6);
}
BENCHMARK(BM_BatchPeakMemory)->Iterations(3);

// The vector files of the medium transparent design against our own PNG of it.
void BM_WholeJobSvgAgainstPng(benchmark::State& state)
{
    Paired(state, Ours(kPresets[1], "3", "/tmp/velqua-bench-ours.svg"),
           Ours(kPresets[1], "3", "/tmp/velqua-bench-ours.png"), "", 0, "svg_ms", "png_ms");
}
BENCHMARK(BM_WholeJobSvgAgainstPng)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeJobPdfAgainstPng(benchmark::State& state)
{
    Paired(state, Ours(kPresets[1], "3", "/tmp/velqua-bench-ours.pdf"),
           Ours(kPresets[1], "3", "/tmp/velqua-bench-ours.png"), "", 0, "pdf_ms", "png_ms");
}
BENCHMARK(BM_WholeJobPdfAgainstPng)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    goals::Print();
    return 0;
}
