// Archive speed: DEFLATE decoding against zlib on the same data, CRC-32 throughput, and
// packing a 500 MB project folder into a single file (throughput and peak memory; packing
// streams, so the peak should stay far below the project's size).

#include "app/storage/crc32.h"
#include "app/storage/inflate.h"
#include "app/storage/singlefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace {

// Produces a bare DEFLATE stream in one pass, which both decoder benchmarks then read.
QByteArray rawDeflate(const QByteArray& input, int level, int strategy)
{
    z_stream stream{};
    // Negative window bits mean raw DEFLATE with a 32 KiB window and no zlib header or checksum
    // trailer. The zlib benchmark has to pass the same -15 to inflateInit2, or it would look for a
    // header that is not there.
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy);
    // deflateBound gives the worst-case size for these settings, so a single Z_FINISH call has
    // room for the whole stream; the buffer is cut to total_out afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Text close to what projects hold: prose in JSON objects.
QByteArray projectLikeText(qsizetype size)
{
    static const char* words[] = {"the", "harbour", "Kestrel", "walked", "under", "a", "silver",
                                  "moon", "and", "said", "no", "of", "lantern", "salt", "wind",
                                  "\"id\":", "\"title\":", "\"body\":", "{", "}", "\n"};
    // The fixed seed makes each call with the same size return identical text. corpus() depends on
    // that, as it generates the original and the input of the compressor in separate calls.
    std::mt19937 random(11);
    QByteArray text;
    text.reserve(size);
    while (text.size() < size) {
        // The modulus is the number of entries in words; change both together.
        text.append(words[random() % 21]);
        text.append(random() % 7 == 0 ? QByteArray::number(random() % 100000) + ", " : " ");
    }
    // The last append can run past the requested size, so the text is cut to exactly that length.
    text.truncate(size);
    return text;
}

struct Corpus
{
    QByteArray original;
    QByteArray compressed;
};

const Corpus& corpus(int which)
{
    // Built once, on the first call, which the benchmarks make before their timed loop. Level 6
    // text is the ordinary case, Z_HUFFMAN_ONLY leaves out string matches so that literal decoding
    // dominates, and the repeated byte is nearly all long matches. The order must agree with
    // corpusName() and with the DenseRange(0, 2) registrations.
    static const Corpus corpora[] = {
        {projectLikeText(16 << 20), rawDeflate(projectLikeText(16 << 20), 6, Z_DEFAULT_STRATEGY)},
        {projectLikeText(16 << 20), rawDeflate(projectLikeText(16 << 20), 9, Z_HUFFMAN_ONLY)},
        {QByteArray(16 << 20, 'a'), rawDeflate(QByteArray(16 << 20, 'a'), 9, Z_DEFAULT_STRATEGY)},
    };
    return corpora[which];
}

const char* corpusName(int which)
{
    static const char* names[] = {"text level 6", "text huffman only", "one byte repeated"};
    return names[which];
}

void BM_InflateOwn(benchmark::State& state)
{
    const Corpus& data = corpus(int(state.range(0)));
    for (auto _ : state) {
        QByteArray out = ks::app::inflate(data.compressed, int(data.original.size()) + 1);
        benchmark::DoNotOptimize(out.data());
        if (out.size() != data.original.size())
            state.SkipWithError("wrong output size");
    }
    // Counts decompressed bytes, so the rates of both decoders compare directly whatever the
    // compression ratio.
    state.SetBytesProcessed(state.iterations() * data.original.size());
    state.SetLabel(corpusName(int(state.range(0))));
}
BENCHMARK(BM_InflateOwn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_InflateZlib(benchmark::State& state)
{
    const Corpus& data = corpus(int(state.range(0)));
    // The spare byte lets a stream that decodes to too much data show up as a wrong total_out
    // instead of stopping exactly at the expected size. The buffer is reused, so its allocation is
    // not timed.
    QByteArray out(data.original.size() + 1, Qt::Uninitialized);
    for (auto _ : state) {
        z_stream stream{};
        inflateInit2(&stream, -15);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.compressed.constData()));
        stream.avail_in = uInt(data.compressed.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        inflate(&stream, Z_FINISH);
        if (qsizetype(stream.total_out) != data.original.size())
            state.SkipWithError("wrong output size");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * data.original.size());
    state.SetLabel(corpusName(int(state.range(0))));
}
BENCHMARK(BM_InflateZlib)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Fills whole 8-byte words only, so size must be a multiple of 8 or the tail stays uninitialized.
// The same seed gives the same bytes, which lets both CRC benchmarks hash equal data.
QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937_64 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t value = random();
        std::memcpy(bytes.data() + i, &value, 8);
    }
    return bytes;
}

void BM_Crc32Own(benchmark::State& state)
{
    const QByteArray data = randomBytes(64 << 20, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ks::app::crc32(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Crc32Own)->Unit(benchmark::kMillisecond);

void BM_Crc32Zlib(benchmark::State& state)
{
    const QByteArray data = randomBytes(64 << 20, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ::crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMillisecond);

// A line of /proc/self/status in MiB ("VmHWM", "VmRSS"); 0 where it is not available.
double statusMiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the whole field name match. For "VmRSS:   2048 kB", stod skips the
        // blanks and stops at the unit, giving 2048 / 1024 = 2 MiB.
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return 0;
}

// Lets the peak resident size be measured from now on (Linux).
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Builds the project on disk untimed, then times only writeProjectFile.
void BM_PackProjectFolder(benchmark::State& state)
{
    // 2,000 small JSON objects and 240 assets of 2 MiB: about 500 MB.
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("project"));
    QDir().mkpath(project + QStringLiteral("/objects"));
    QDir().mkpath(project + QStringLiteral("/assets"));
    qint64 total = 0;
    // Adds up the bytes written, which later serve as the throughput base: 2,000 × 10,000 plus 240
    // × 2,097,152 is about 523 MB.
    const auto write = [&total](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        total += file.write(bytes);
    };
    write(project + QStringLiteral("/project.json"), "{\n  \"title\": \"Benchmark\"\n}\n");
    const QByteArray object = projectLikeText(10000);
    for (int i = 0; i < 2000; ++i)
        write(project + QStringLiteral("/objects/%1.json").arg(i, 5, 10, QLatin1Char('0')), object);
    for (int i = 0; i < 240; ++i)
        write(project + QStringLiteral("/assets/%1.bin").arg(i), randomBytes(2 << 20, unsigned(i)));

    // Placed beside the project folder, not in it, so the output never becomes part of the input
    // of the next iteration.
    const QString file = dir.filePath(QStringLiteral("project.kestrine"));
    // Read after the files are written and before the peak is reset, so the difference from
    // peak_rss_MiB approximates what packing itself adds.
    const double before = statusMiB("VmRSS");
    resetPeakMemory();
    for (auto _ : state) {
        if (!ks::app::writeProjectFile(project, file))
            state.SkipWithError("packing failed");
    }
    state.counters["project_MB"] = double(total) / 1e6;
    state.counters["rss_before_MiB"] = before;
    // The peak covers all iterations since the reset, not one pack alone.
    state.counters["peak_rss_MiB"] = statusMiB("VmHWM");
    state.SetBytesProcessed(state.iterations() * total);
}
// A fixed count avoids the trial runs used to pick one, each of which would write the whole folder
// again.
BENCHMARK(BM_PackProjectFolder)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
