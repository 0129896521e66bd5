// Opening, rewinding and closing: status old, unknown and replace, the cut behind the
// first line written, the retries on a file that cannot be written, the name rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/textio/temp_dir.h"
#include "textio/files.h"
#include "textio/formats.h"
#include "textio/free_read.h"
#include "textio/free_write.h"

namespace {

using textio::Status;

struct OpenCase {
    const char* what;
    const char* name;
    Status status;
    int rc;
};

TEST(OpenFile, FailuresComeBackToTheErrorBranch) {
    TempDir dir;
    std::filesystem::create_directory("folder");
    const OpenCase cases[] = {
        {"old and missing", "missing.txt", Status::Old, 602},
        {"unknown in a missing folder", "nofolder/x.dat", Status::Unknown, 602},
        {"replace in a missing folder", "nofolder/x.dat", Status::Replace, 602},
        {"a folder is not a file", "folder", Status::Unknown, 600},
        {"a folder, old", "folder", Status::Old, 600},
        {"a name too long for the system", "", Status::Unknown, 43},
    };
    const std::string tooLong(5000, 'n');
    for (const OpenCase& c : cases) {
        const std::string name = *c.name ? c.name : tooLong;
        EXPECT_EQ(textio::openFile(1, name, c.status, textio::kErrorBranch, textio::NameRule::Whole), c.rc) << c.what;
    }
    EXPECT_EQ(textio::openFile(1, std::string("a\0b", 3), Status::Unknown, textio::kErrorBranch), 43);
    EXPECT_FALSE(std::filesystem::exists("missing.txt"));
}

TEST(OpenFile, UnknownCreatesAMissingFileEmpty) {
    TempDir dir;
    ASSERT_EQ(textio::openFile(1, "new.txt", Status::Unknown), 0);
    float x = 5.0f;
    EXPECT_EQ(textio::readFree(1, {x}, textio::kEndBranch), textio::kEndOfData);
    EXPECT_EQ(x, 5.0f);
    textio::closeFile(1);
    EXPECT_TRUE(std::filesystem::exists("new.txt"));
    EXPECT_EQ(readBytes("new.txt"), "");
}

TEST(OpenFile, UnknownCutsBehindTheFirstLineWritten) {
    TempDir dir;
    writeBytes("r.dat", "old line one\r\nold line two\r\nold line three\r\n");
    ASSERT_EQ(textio::openFile(2, "r.dat", Status::Unknown), 0);
    EXPECT_EQ(textio::writeFree(2, {"new"}), 0);
    EXPECT_EQ(readBytes("r.dat"), " new\r\n");  // cut at once, before the close
    EXPECT_EQ(textio::writeFree(2, {"second"}), 0);
    textio::closeFile(2);
    EXPECT_EQ(readBytes("r.dat"), " new\r\n second\r\n");
}

TEST(OpenFile, AnOpenWithoutWritesKeepsOrEmptiesTheOldContent) {
    struct Case {
        const char* name;  // as given to the open: blanks around it are dropped
        Status status;
        const char* afterOpen;
        const char* afterClose;
    };
    const Case cases[] = {
        {"  r.dat  ", Status::Unknown, "old\r\n", "old\r\n"},
        {"r.dat", Status::Replace, "", ""},  // emptied at open
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeBytes("r.dat", "old\r\n");
        ASSERT_EQ(textio::openFile(2, c.name, c.status), 0) << c.name;
        EXPECT_EQ(readBytes("r.dat"), c.afterOpen) << c.name;
        textio::closeFile(2);
        EXPECT_EQ(readBytes("r.dat"), c.afterClose) << c.name;
    }
}

TEST(OpenFile, OpeningAConnectedChannelClosesItsFileFirst) {
    TempDir dir;
    ASSERT_EQ(textio::openFile(2, "first.dat", Status::Replace), 0);
    textio::writeCount(2, 1);
    ASSERT_EQ(textio::openFile(2, "second.dat", Status::Replace), 0);
    textio::writeCount(2, 2);
    textio::closeFile(2);
    textio::closeFile(2);  // a second close changes nothing
    EXPECT_EQ(readBytes("first.dat"), "+         1\r\n");
    EXPECT_EQ(readBytes("second.dat"), "+         2\r\n");
}

TEST(OpenFile, NamesAreTrimmedAndCutTo256) {
    TempDir dir;
    std::filesystem::create_directory("sub");
    const std::string stem = "sub/" + std::string(252, 'a');  // 256 characters
    ASSERT_EQ(textio::openFile(1, "   " + stem + std::string(44, 'b') + "  ", Status::Unknown), 0);
    textio::closeFile(1);
    EXPECT_TRUE(std::filesystem::exists(stem));
    const std::string whole = "sub/" + std::string(254, 'c');  // 258 characters, kept whole
    ASSERT_EQ(textio::openFile(1, " " + whole + " ", Status::Unknown, textio::kNoBranch, textio::NameRule::Whole), 0);
    textio::closeFile(1);
    EXPECT_TRUE(std::filesystem::exists(whole));
}

TEST(RewindFile, ReadsFromTheFirstLineAgainAndAfterWriting) {
    TempDir dir;
    writeBytes("s.txt", "1\n2\n3\n");
    ASSERT_EQ(textio::openFile(1, "s.txt", Status::Unknown), 0);
    std::int32_t v = 0;
    ASSERT_EQ(textio::readFree(1, {v}), 0);
    ASSERT_EQ(textio::readFree(1, {v}), 0);
    EXPECT_EQ(v, 2);
    textio::rewindFile(1);
    ASSERT_EQ(textio::readFree(1, {v}), 0);
    EXPECT_EQ(v, 1);
    // a write after a read goes behind the line read and ends the file there
    ASSERT_EQ(textio::writeFree(1, {7}), 0);
    EXPECT_EQ(textio::readFree(1, {v}, textio::kEndBranch), textio::kEndOfData);
    textio::rewindFile(1);
    ASSERT_EQ(textio::readFree(1, {v}), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(textio::readFree(1, {v}), 0);
    EXPECT_EQ(v, 7);
    textio::closeFile(1);
    EXPECT_EQ(readBytes("s.txt"), "1\n           7\r\n");
}

// A file that can be read but not written: the open falls back to reading only, reads
// work, and a write fails with 38. Running as root, permissions do not stop a write, so
// a system file that refuses writing to everyone stands in.
TEST(OpenFile, RetriesForReadingWhenWritingIsRefused) {
    TempDir dir;
    std::string name = "/sys/devices/system/cpu/possible";
    if (::geteuid() != 0) {
        writeBytes("ro.txt", "0\n");
        std::filesystem::permissions("ro.txt", std::filesystem::perms::owner_read);
        name = "ro.txt";
    }
    if (!std::filesystem::exists(name)) GTEST_SKIP() << name << " is not there";
    for (const Status status : {Status::Old, Status::Unknown}) {
        ASSERT_EQ(textio::openFile(1, name, status, textio::kErrorBranch), 0);
        std::string entry;
        ASSERT_EQ(textio::readListEntry(1, entry), 0);
        EXPECT_EQ(entry.substr(0, 1), "0");
        EXPECT_EQ(textio::writeFree(1, {"x"}, textio::kErrorBranch), 38);
        textio::closeFile(1);
    }
    EXPECT_EQ(textio::openFile(1, name, Status::Replace, textio::kErrorBranch), 600);
}

}  // namespace
