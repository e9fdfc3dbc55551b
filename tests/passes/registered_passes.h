#pragma once
// Every pass of the registry, made with small resources of its own, so the tests
// that run every pass take a new one without a list to edit.
#include "dictionary_lookup.h"
#include "pass_registry.h"
#include "previous_release.h"
#include "reuse_pass.h"

#include <memory>

inline const PassResources& test_pass_resources() {
    static const DictionaryIndex dictionary = [] {
        DictionaryIndex built;
        built.add("print", "\xB4\xF2\xD3\xA1");
        built.add("save ", "\xB1\xA3\xB4\xE6");
        built.add("open", "\xB4\xF2\xBF\xAA");
        return built;
    }();
    static const PreviousRelease previous("K=Print\r\nD=Save &As\r\n[S]\r\nA=Open\r\n",
                                          "K=\xB4\xF2\xD3\xA1\r\nD=\xC1\xED\xB4\xE6(&A)\r\n[S]\r\n"
                                          "A=\xB4\xF2\xBF\xAA\r\n");
    static ReuseReport report;
    static const PassResources resources{&dictionary, &previous, &report, nullptr};
    return resources;
}

inline std::unique_ptr<LinePass> make_registered_pass(const PassInfo& info) {
    return info.make(test_pass_resources());
}
