// The motion filter's analysis (sampling, windows and tolerances from the
// character's size and the frame rate, two passes per extractor) and its
// filtering again with the extractors' own settings.
#include "motionfilter/XMotionFilter.h"

#include <iostream>
#include <limits>
#include <string>

namespace KQXMotionFilter {

namespace {

/// An empty line and the rule of 80 underscores before each block.
void writeRule()
{
    std::cout << '\n' << std::string(80, '_') << std::endl;
}

void writeLine(const char* text) { std::cout << text << std::endl; }

template <class V>
void writeValue(const char* label, V value)
{
    std::cout << label << value << std::endl;
}

/// Empties an extractor's constraints and blend constraints.
template <class Extractor>
void clearConstraints(Extractor& extractor)
{
    // The dimension count is read before the resize and handed back to both sets, so only the
    // constraints go and the width stays.
    const uint32_t dims = extractor.getConstraints().getDims();
    extractor.getConstraints().setSize(dims, 0);
    extractor.getBlendConstraints().setSize(dims, 0);
}

/// Half a second and a quarter second of frames.
template <class Extractor>
void setTemporalWindows(Extractor& extractor, float fps)
{
    // The window is cut to whole frames, while the span is converted to whatever type the
    // extractor returns for it. At 25 frames per second the window is 12 and the span starts from
    // 6.25.
    extractor.setWnd(static_cast<uint32_t>(static_cast<double>(fps) / 2.0));
    writeValue("wnd = ", extractor.getWnd());
    extractor.setWndSpan(static_cast<decltype(extractor.getWndSpan())>(static_cast<double>(fps) / 4.0));
    writeValue("wndSpan = ", extractor.getWndSpan());
}

} // namespace

// Reads the scene settings afresh through the getters, which give 0 when the character has no
// valid scene.
template <class T>
void XMotionFilter<T>::writeHeader() const
{
    writeValue("Sampling rate: fps = ", getSamplingRate());
    writeValue("Animation: start frame = ", getStartFrame());
    writeValue("Animation: end frame = ", getEndFrame());
    writeRule();
}

// Fits path, timing and facing in that order, since the timing and facing data are both derived
// from the finished path curve. Each extractor is filtered twice: first with infinite tolerances,
// then with the error of that first fit as its tolerance. The first failing step ends the analysis
// with its status, and the later extractors are not run.
template <class T>
typename XMotionFilter<T>::StatusType XMotionFilter<T>::AnalyseMotion()
{
    constexpr T infinity = std::numeric_limits<T>::infinity();
    // Fills the sampled tables, the target joint indices and the character size that everything
    // below reads. Success also guarantees a finite frame rate above 0 and a height above 0, so
    // the windows derived from them are meaningful.
    if (!loadCharacterAnimation()) {
        std::cerr << "Failed to capture the character animation: Bad parameters" << std::endl;
        return finish(XMotionFilterStatus::eNoData);
    }
    writeHeader();
    const float fps = getSamplingRate();
    // Element 1 is the vertical extent of all joints, averaged over the sampled frames and
    // measured in scene units times 100, the same scale as the sampled positions.
    const T h = m_characterSize[1];

    // Path: windows from the character's height.
    writeLine("Performing path extraction");
    writeLine("Clearing all path constraints");
    clearConstraints(m_pathExtractor);
    // These windows are lengths, not frame counts, so they scale with the character. A height of
    // 180 gives a window of 180, a span of 90 and a static distance of 1.8.
    m_pathExtractor.setArcWnd(h);
    writeValue("arcWnd = ", m_pathExtractor.getArcWnd());
    m_pathExtractor.setArcSpan(T(0.5) * h);
    writeValue("arcSpan = ", m_pathExtractor.getArcSpan());
    m_pathExtractor.setStaticDist(T(0.01) * h);
    writeValue("staticDist = ", m_pathExtractor.getStaticDist());
    // Sizes the extractor for the samples and target joints, so it must precede
    // loadPathExtractor(), which copies one track into each of those joints. It fails when none of
    // the path targets was found under the character.
    if (!initPathExtractor()) {
        std::cerr << "Failed to initialize path extractor" << std::endl;
        return finish(XMotionFilterStatus::eNoData);
    }
    for (int i = 0; i < 2; ++i) {
        m_pathExtractor.setTols(infinity);
        writeLine("Setting TOLS for linear filtering");
    }
    if (!loadPathExtractor()) {
        std::cerr << "Failed to load path data: Invalid source joints" << std::endl;
        return finish(XMotionFilterStatus::eNoData);
    }
    writeLine("Performing spatial filtering: Pass 1");
    if (m_pathExtractor.filter() != XXPathExtractorStatus::eSuccess)
        return finish(XMotionFilterStatus::ePathExtractionFailed);
    // Has to be read between the two passes, as it measures the fit that pass 1 left. Pass 2
    // filters the tracks already loaded, with only the tolerances changed.
    const T pathError = m_pathExtractor.getPathSmoother().getError();
    m_pathExtractor.setTols(pathError);
    writeValue("Setting TOLS based on median error: Ep = ", pathError);
    writeLine("Performing spatial filtering: Pass 2");
    if (m_pathExtractor.filter() != XXPathExtractorStatus::eSuccess)
        return finish(XMotionFilterStatus::ePathExtractionFailed);

    // Timing along the path.
    writeRule();
    writeLine("Performing timing extraction");
    writeLine("Clearing all timing constraints");
    clearConstraints(m_timingExtractor);
    // Timing and facing are filtered over time, so their windows come from the frame rate instead
    // of the height.
    setTemporalWindows(m_timingExtractor, fps);
    if (!initTimingExtractor()) {
        std::cerr << "Failed to initialize the timing extractor" << std::endl;
        return finish(XMotionFilterStatus::eNoData);
    }
    m_timingExtractor.setTols(infinity);
    writeLine("Setting TOLS for linear filtering");
    // Takes the path's curve, its curve map and the smoother's SX values, so it must wait until
    // the second path pass is done.
    if (!loadTimingExtractor()) {
        std::cerr << "Failed to load timing data" << std::endl;
        return finish(XMotionFilterStatus::eNoData);
    }
    writeLine("Performing temporal filtering: Pass 1");
    if (m_timingExtractor.filter() != XXTimingExtractorStatus::eSuccess)
        return finish(XMotionFilterStatus::eTimingExtractionFailed);
    const T timingError = m_timingExtractor.getSmoother().getError();
    writeValue("Setting TOLS based on median error: Ep = ", timingError);
    m_timingExtractor.getSmoother().setTols(timingError);
    writeLine("Performing temporal filtering: Pass 2");
    // The short circuit matters: updateTimingCurve() computes the timing's path curve from the
    // path's curve map, and must not run on a fit that failed. Either failure gives the same
    // status.
    if (m_timingExtractor.filter() != XXTimingExtractorStatus::eSuccess || !updateTimingCurve())
        return finish(XMotionFilterStatus::eTimingExtractionFailed);

    // Facing along the path.
    writeRule();
    writeLine("Performing orientation extraction");
    writeLine("Clearing all orientation constraints");
    clearConstraints(m_orientExtractor);
    setTemporalWindows(m_orientExtractor, fps);
    // Fails when the orientation target was not among the joints sampled from the character.
    if (!initOrientExtractor())
        return finish(XMotionFilterStatus::eNoData);
    m_orientExtractor.setTols(infinity);
    writeLine("Setting TOLS for linear filtering");
    // Evaluates the fitted path's positions and directions at the sampled frames and hands them
    // over with the target joint's own positions and rotations.
    if (!loadOrientExtractor())
        return finish(XMotionFilterStatus::eNoData);
    writeLine("Performing temporal filtering: Pass 1");
    if (m_orientExtractor.filter() != XXOrientationExtractorStatus::eSuccess)
        return finish(XMotionFilterStatus::eOrientationExtractionFailed);
    const T orientError = m_orientExtractor.getOrientationSmoother().getError();
    m_orientExtractor.setTols(orientError);
    writeValue("Setting TOLS based on median error: Ep = ", orientError);
    writeLine("Performing temporal filtering: Pass 2");
    if (m_orientExtractor.filter() != XXOrientationExtractorStatus::eSuccess)
        return finish(XMotionFilterStatus::eOrientationExtractionFailed);

    writeRule();
    // XGenerateMotionPath builds a trajectory only after this status.
    return finish(XMotionFilterStatus::eSuccess);
}

// Runs one pass per extractor with the constraints, windows and tolerances the extractors hold
// now. Nothing is sampled, cleared or initialised here, so an earlier AnalyseMotion() must have
// filled the tables and sized the extractors.
template <class T>
typename XMotionFilter<T>::StatusType XMotionFilter<T>::FilterMotion()
{
    writeHeader();
    writeLine("Performing path extraction");
    // Also fails when the scene's range or rate has changed the sample count since the tables were
    // filled. At 30 frames per second, 4 seconds give 121 samples; a range stretched to 5 seconds
    // asks for 151 and is refused.
    if (!loadPathExtractor()) {
        std::cerr << "Failed to load path data: Invalid source joints" << std::endl;
        return finish(XMotionFilterStatus::eNoData);
    }
    if (m_pathExtractor.filter() != XXPathExtractorStatus::eSuccess)
        return finish(XMotionFilterStatus::ePathExtractionFailed);

    writeRule();
    writeLine("Performing timing extraction");
    if (!loadTimingExtractor()) {
        std::cerr << "Failed to load timing data" << std::endl;
        return finish(XMotionFilterStatus::eNoData);
    }
    // The timing is fitted again even if only the path's settings changed, because it is expressed
    // along the path curve just rebuilt.
    if (m_timingExtractor.filter() != XXTimingExtractorStatus::eSuccess || !updateTimingCurve())
        return finish(XMotionFilterStatus::eTimingExtractionFailed);

    writeRule();
    writeLine("Performing orientation extraction");
    // The facing data is likewise loaded again, against the positions and directions of the new
    // path.
    if (!loadOrientExtractor())
        return finish(XMotionFilterStatus::eNoData);
    if (m_orientExtractor.filter() != XXOrientationExtractorStatus::eSuccess)
        return finish(XMotionFilterStatus::eOrientationExtractionFailed);

    writeRule();
    return finish(XMotionFilterStatus::eSuccess);
}

// The class instantiations in XMotionFilter.cpp cover only the members whose definitions are
// visible there, so the three defined in this file are instantiated here for both element types. A
// further member defined here needs its own line in the macro.
#define KQX_MOTION_ANALYSIS(T)                                                                                         \
    template void XMotionFilter<T>::writeHeader() const;                                                               \
    template XMotionFilter<T>::StatusType XMotionFilter<T>::AnalyseMotion();                                          \
    template XMotionFilter<T>::StatusType XMotionFilter<T>::FilterMotion();
KQX_MOTION_ANALYSIS(float)
KQX_MOTION_ANALYSIS(double)
#undef KQX_MOTION_ANALYSIS

} // namespace KQXMotionFilter
