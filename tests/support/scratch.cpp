/*
 * Makes a temporary folder named after the running test, writes files into it and removes it with
 * everything inside when the object goes.
 */
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace testkit {
namespace fs = std::filesystem;

namespace {

std::string running_test_name() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "test";
    return std::string(info->test_suite_name()) + "-" + info->name();
}

// A fresh folder named after `tag`; only letters, digits, '-' and '_' of it are kept (a
// parameterised test's name holds '/').
fs::path make_fresh(const std::string& tag) {
    std::string safe;
    for (char c : tag) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        // A test named Suite/Case gives Suite_Case, so the name stays one folder.
        safe += plain ? c : '_';
    }
    std::string name = (fs::temp_directory_path() / ("rimshot-" + safe + "-XXXXXX")).string();
    // mkdtemp fills in the X's in place, so `name` is the real folder afterwards.
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make a scratch folder " + name + ": " + std::strerror(errno));
    return name;
}

}  // namespace

ScratchDir::ScratchDir() : ScratchDir(running_test_name()) {}

ScratchDir::ScratchDir(const std::string& tag) : path(make_fresh(tag)) {}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error code form does not throw on a failed removal, which would end the program from a
    // destructor.
    fs::remove_all(path, ec);
}

std::string ScratchDir::file(const std::string& name) const { return (path / name).string(); }

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // its path is handed on.
    std::ofstream(path / name, std::ios::binary) << text;
    return file(name);
}

}  // namespace testkit
