# The libFuzzer targets, sourced by fuzz-smoke.sh and fuzz-rate.sh: one row
# per target, "name  kept corpus  dictionary (- for none)  [libFuzzer
# options]", paths from the repository's root.
#
# -entropic=0 (the four targets whose inputs each run the most code): libFuzzer's
# entropic schedule weighs every input by the globally rare features it
# hits, and keeps that tally with a search of its list of rare features for
# each feature an input hits while the feature is still rare. These inputs
# hit 13,000 to 22,000 features, nearly all still rare in runs of the length
# CI and the smoke run make, and the tally took 12 % (loaders) to 27 %
# (ZRF import) of the time (perf, 10 s runs), and 60 % of the scene binary
# target's, whose corpus is the largest (2.6 times its inputs a CPU-second
# without it). Without it libFuzzer picks
# the input to mutate as before entropic existed: among the inputs that
# added a feature, newer ones more often (in proportion to their place in
# the corpus), rather than those nearest to rare features.
fuzz_targets=(
  "XMLLoaderFuzzer        database/tests/data/fuzz/xml           database/fuzz/xml.dict"
  "BinaryLoaderFuzzer     database/tests/data/fuzz/binary        -"
  "OldFormatLoaderFuzzer  database/tests/data/fuzz/old-format    database/fuzz/xml.dict  -entropic=0"
  "UndoRecordFuzzer       database/tests/data/fuzz/undo-record   -                       -entropic=0"
  "SceneXMLFuzzer         scenegraph/tests/data/fuzz/xml         scenegraph/fuzz/scene.dict"
  "SceneBinaryFuzzer      scenegraph/tests/data/fuzz/binary      -                       -entropic=0"
  "MotionFilterTextFuzzer motionfilter/tests/data/fuzz/text      motionfilter/fuzz/text.dict"
  "LayoutFileFuzzer       framework/tests/data/fuzz/layout       framework/fuzz/layout.dict"
  "ColourSchemeFuzzer     framework/tests/data/fuzz/colour-scheme framework/fuzz/colour-scheme.dict"
  "ConfigurationFuzzer    framework/tests/data/fuzz/configuration framework/fuzz/configuration.dict"
  "ApiDescriptionFuzzer   framework/tests/data/fuzz/api-description -"
  "ZRFReadFuzzer          platform/zrf/tests/data/fuzz           -"
  "ZRFImportFuzzer        plugins/zrf/tests/data/fuzz            plugins/zrf/fuzz/zrf.dict  -entropic=0"
)
