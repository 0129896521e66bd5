// The exit status is the whole 32-bit condition value for a Windows parent process.
// Linux, and wine towards Linux, keep only its low byte (the other end-to-end tests
// check that); this test asks the Windows command interpreter, so it runs only when
// the program under test is the Windows program.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform_expectations.h"
#include "program_run.h"

namespace {

TEST(WindowsExit, ParentProcessSeesTheFullConditionValue) {
    if (!e2e::programIsWindows()) GTEST_SKIP() << "the program under test is not a Windows program";
    struct Case {
        const char* what;
        std::string list;         // content of "list"; none when empty
        bool folderBlocked;       // a file named Quorvelantix stands in the folder's way
        std::string input;
        std::uint32_t condition;  // as a Windows parent sees it
    };
    const std::vector<Case> cases = {
        {"end of input at the first question", "a.dat\n", false, "", 0xC0000018u},
        {"result folder missing", "a.dat\n", true, "64\n64\n0 1\n1\n", 0xC000025Au},
        {"a normal run", "a.dat\n", false, "64\n64\n0 1\n1\n", 0u},
        {"no list: the closing line and status 0", "", false, "\n", 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Sandbox box;
        if (!c.list.empty()) box.writeFile("list", c.list);
        box.writeFile("a.dat", e2e::sampleLines(64));
        if (c.folderBlocked) box.writeFile("Quorvelantix", "not a folder\n");
        const std::optional<std::uint32_t> code = e2e::windowsExitCode(box, c.input);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, c.condition) << std::hex << *code;
    }
}

}  // namespace
