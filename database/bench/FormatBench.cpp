// Saving and loading the benchmark documents in the XML and binary formats,
// in memory and through files, with expat's own parse of the same XML text
// as the reference for the XML loader.

#include "database/bench/BenchDocuments.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace db::bench {
namespace format_bench {

// Times Save and Load for two documents across both formats and both media, with ExpatParse as a
// yardstick. Format picks the saver or loader through the two factories and Medium picks the
// stream, so one body serves each direction. The bytes to be read come from saved(), either
// straight from memory or through a ScratchFile written before the loop. Each body does its work
// once untimed before it starts measuring. File runs in one format share a path, so they rely on
// running one after another.
enum class Format { XML, Binary };
enum class Medium { Memory, File };

// Load keeps this reference for its whole run, so the block has to outlive the call.
const MemoryBlock& saved(Document document, Format format)
{
    return format == Format::XML ? savedXML(document) : savedBinary(document);
}

std::wstring scratchPath(Format format)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kalvora-bench-" + std::to_string(::getpid()) +
                                        (format == Format::XML ? ".xml" : ".bin"));
    return path.wstring();
}

/// The saved bytes of the document in a scratch file, removed at the end.
class ScratchFile {
public:
    ScratchFile(Document document, Format format) : m_path(scratchPath(format))
    {
        const MemoryBlock& bytes = saved(document, format);
        // The stream is local to the constructor, so the file is flushed and closed before a
        // loader opens it.
        std::ofstream out(std::filesystem::path(m_path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.getBlock()), bytes.getUsedSize());
    }
    ~ScratchFile() { std::filesystem::remove(std::filesystem::path(m_path)); }
    // A copy would remove the file in its destructor while the other object still names it.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

// The stream stays the caller's. Callers use the returned saver as a temporary, which is gone
// before the stream declared ahead of it.
std::unique_ptr<Saver> makeSaver(Format format, OutputStream& out)
{
    if (format == Format::XML)
        return std::make_unique<SaverXML>(out, 0);
    return std::make_unique<SaverBinary>(out, 0);
}

std::unique_ptr<Loader> makeLoader(Format format, InputStream& in)
{
    if (format == Format::XML)
        return std::make_unique<LoaderXML>(in, 0, nullptr);
    return std::make_unique<LoaderBinary>(in, 0, nullptr);
}

void Save(benchmark::State& state, Document document, Format format, Medium medium)
{
    // The parameter hides the function of the same name, hence the qualification.
    BenchDatabase& database = bench::document(document);
    const std::wstring path = scratchPath(format);
    // ExpatParse creates its parser for UTF-8, which matches the encoding chosen here for XML.
    const OutputStreamEncoding encoding = format == Format::XML ? UTF8Encoding : UCS2Encoding;
    const auto saveOnce = [&] {
        if (medium == Medium::Memory) {
            MemoryBlock block;
            MemoryOutputStream out(block, encoding);
            const bool ok = makeSaver(format, out)->save(database);
            // Makes the written block count as used, so the compiler cannot drop work whose result
            // is never read.
            benchmark::DoNotOptimize(block.getBlock());
            return ok;
        }
        FileOutputStream out(path, BinaryMode, encoding);
        // Closing is part of the timed work and of the result: a save that succeeds but whose
        // close fails counts as failed. After a failed save, close is not called here.
        return makeSaver(format, out)->save(database) && out.close();
    };
    saveOnce();
    for (auto _ : state)
        if (!saveOnce())
            state.SkipWithError("save failed");
    // Removed after the loop rather than in each iteration, so the cost of deleting stays out of
    // the timings.
    if (medium == Medium::File)
        std::filesystem::remove(std::filesystem::path(path));
    // Throughput is based on the size of the document's saved form, not on a count of what was
    // written: 50 iterations of a 2,000,000-byte form report 100,000,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * saved(document, format).getUsedSize());
}

/// Loads into a fresh database each time; making and destroying the
/// database is not timed.
void Load(benchmark::State& state, Document document, Format format, Medium medium)
{
    const MemoryBlock& bytes = saved(document, format);
    // Declared outside the loop so that one file serves every iteration and is removed when the
    // function returns.
    std::unique_ptr<ScratchFile> file;
    if (medium == Medium::File)
        file = std::make_unique<ScratchFile>(document, format);
    // The stream is made anew for each load, so reading starts at the beginning, and opening the
    // file is part of the time measured.
    const auto loadOnce = [&](BenchDatabase& database) {
        if (medium == Medium::Memory) {
            MemoryInputStream in(bytes);
            return makeLoader(format, in)->load(database);
        }
        FileInputStream in(file->path(), BinaryMode);
        return makeLoader(format, in)->load(database);
    };
    loadOnce(*makeDatabase());
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BenchDatabase> database = makeDatabase();
        state.ResumeTiming();
        const bool ok = loadOnce(*database);
        state.PauseTiming();
        // The node count is compared with the source document's, so a load that reports success
        // but leaves nodes out still fails the benchmark.
        if (!ok || database->nodes().size() != bench::document(document).nodes().size())
            state.SkipWithError("load failed");
        // Destroyed explicitly while the clock is stopped; left to the end of the scope, the
        // destructor would run after timing resumes.
        database.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.getUsedSize());
    // The label names the expat run over the same text, so it has to match the names under which
    // ExpatParse is registered below.
    if (format == Format::XML)
        state.SetLabel(document == Document::Samples ? "vs ExpatParse/samples" : "vs ExpatParse/mixed");
}

/// The reference: expat parses the same XML text with no handlers.
void ExpatParse(benchmark::State& state, Document document)
{
    const MemoryBlock& bytes = savedXML(document);
    // An expat parser handles one document, so each pass creates and frees its own, and both are
    // timed.
    const auto parseOnce = [&] {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        // XML_TRUE marks this buffer as the last one, so text that stops short is an error rather
        // than a wait for more. The length is passed as an int, which limits the text to under 2
        // GiB.
        const bool ok = XML_Parse(parser, reinterpret_cast<const char*>(bytes.getBlock()),
                                  static_cast<int>(bytes.getUsedSize()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        return ok;
    };
    parseOnce();
    for (auto _ : state)
        if (!parseOnce())
            state.SkipWithError("expat failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.getUsedSize());
}

constexpr auto ms = benchmark::kMillisecond;

BENCHMARK_CAPTURE(ExpatParse, samples, Document::Samples)->Unit(ms);
BENCHMARK_CAPTURE(Load, xml_samples_memory, Document::Samples, Format::XML, Medium::Memory)->Unit(ms);
BENCHMARK_CAPTURE(Load, xml_samples_file, Document::Samples, Format::XML, Medium::File)->Unit(ms);
BENCHMARK_CAPTURE(Load, binary_samples_memory, Document::Samples, Format::Binary, Medium::Memory)->Unit(ms);
BENCHMARK_CAPTURE(Load, binary_samples_file, Document::Samples, Format::Binary, Medium::File)->Unit(ms);
BENCHMARK_CAPTURE(Save, xml_samples_memory, Document::Samples, Format::XML, Medium::Memory)->Unit(ms);
BENCHMARK_CAPTURE(Save, xml_samples_file, Document::Samples, Format::XML, Medium::File)->Unit(ms);
BENCHMARK_CAPTURE(Save, binary_samples_memory, Document::Samples, Format::Binary, Medium::Memory)->Unit(ms);
BENCHMARK_CAPTURE(Save, binary_samples_file, Document::Samples, Format::Binary, Medium::File)->Unit(ms);

// The same set again for the mixed document. The capture name becomes part of the benchmark's
// name, here ExpatParse/mixed, which Load's label refers to.
BENCHMARK_CAPTURE(ExpatParse, mixed, Document::Mixed)->Unit(ms);
BENCHMARK_CAPTURE(Load, xml_mixed_memory, Document::Mixed, Format::XML, Medium::Memory)->Unit(ms);
BENCHMARK_CAPTURE(Load, xml_mixed_file, Document::Mixed, Format::XML, Medium::File)->Unit(ms);
BENCHMARK_CAPTURE(Load, binary_mixed_memory, Document::Mixed, Format::Binary, Medium::Memory)->Unit(ms);
BENCHMARK_CAPTURE(Load, binary_mixed_file, Document::Mixed, Format::Binary, Medium::File)->Unit(ms);
BENCHMARK_CAPTURE(Save, xml_mixed_memory, Document::Mixed, Format::XML, Medium::Memory)->Unit(ms);
BENCHMARK_CAPTURE(Save, xml_mixed_file, Document::Mixed, Format::XML, Medium::File)->Unit(ms);
BENCHMARK_CAPTURE(Save, binary_mixed_memory, Document::Mixed, Format::Binary, Medium::Memory)->Unit(ms);
BENCHMARK_CAPTURE(Save, binary_mixed_file, Document::Mixed, Format::Binary, Medium::File)->Unit(ms);

} // namespace format_bench
} // namespace db::bench
