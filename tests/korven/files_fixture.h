// A fresh temporary directory as the current directory of a test, with
// helpers for CR LF fixture files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korven_test {

// The lines, each ended by CR LF.
std::string crlf(const std::vector<std::string> &lines);

void put_file(const std::string &name, const std::string &bytes);
std::string file_bytes(const std::string &name);
// Every regular file of the directory, by name.
std::map<std::string, std::string> directory_files(const std::filesystem::path &dir);

class KorvenFiles : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

} // namespace korven_test
