// A fresh temporary folder as the current folder of a test, with the file
// helpers of the support library at hand.
#pragma once

#include "file_tree.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korven_test {

using namespace support;

class KorvenFiles : public ::testing::Test {
  protected:
    const TempDir temp_{"korven-test"};
    const std::filesystem::path dir_ = temp_.path();

  private:
    const InDir here_{dir_};
};

} // namespace korven_test
