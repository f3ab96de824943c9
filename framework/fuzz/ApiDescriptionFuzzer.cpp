// libFuzzer target: API description (auto-complete) files, read into a
// dictionary and a template as the auto-complete manager reads them. The
// dictionary's text must read back into a new dictionary that writes the
// same text. The sanitizers catch the rest.

#include "framework/autocomplete/AutoCompleteTemplate.h"
#include "widgets/autocomplete/AutoCompleteDictionary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto lines = wxUtils::ApiDescriptionLines(std::string(reinterpret_cast<const char*>(data), size));
    VEK::AutoCompleteTemplate apiTemplate;
    apiTemplate.load(lines);
    wxUtils::AutoCompleteDictionary dictionary;
    dictionary.load(lines);
    const std::string text = dictionary.text();
    wxUtils::AutoCompleteDictionary back;
    back.load(wxUtils::ApiDescriptionLines(text));
    if (back.text() != text) {
        std::fprintf(stderr, "Finding: the dictionary's text reads back and writes otherwise:\n%s\n---\n%s\n",
                     text.c_str(), back.text().c_str());
        std::abort();
    }
    return 0;
}
