// Result paths are built whole from the working directory and the entry's name.
#include <gtest/gtest.h>

#include <string>

#include "textio/result_path.h"

namespace {

TEST(ResultPath, BuiltWholeFromDirectoryAndName) {
    const std::string deep = "/" + std::string(300, 'd');
    const std::string longName = std::string(240, 'n');
    struct Case {
        std::string directory, name, path;
    };
    const Case cases[] = {
        {"/data", "x.txt", "/data/Quorvelantix/Quorvelantix_x.txt.dat"},
        {"/", "x.txt", "/Quorvelantix/Quorvelantix_x.txt.dat"},  // the root gets no second separator
        {"/data", "", "/data/Quorvelantix/Quorvelantix_.dat"},   // an entry of blanks only
        {"", "x", "Quorvelantix/Quorvelantix_x.dat"},            // directory not known: relative
        {"/my data ", "a b", "/my data /Quorvelantix/Quorvelantix_a b.dat"},
        {deep, longName, deep + "/Quorvelantix/Quorvelantix_" + longName + ".dat"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resultPath(c.directory, c.name), c.path) << c.directory.size() << " " << c.name;
    }
}

}  // namespace
