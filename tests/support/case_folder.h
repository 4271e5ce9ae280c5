// A run kept as a folder of files rather than as a table row: "args" (one
// argument a line), "in/" (the files before the run), "out/" (the files the
// run writes or replaces) and "console" (all of standard output).
#pragma once

#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"
#include "tree_expect.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace support {

// A case folder of a parameterized table, and the exit status its run ends with.
struct FolderCase {
    const char *name;
    int status;
};

// The test name of a row: the folder's name.
inline std::string folder_case_name(const testing::TestParamInfo<FolderCase> &row) {
    return row.param.name;
}

// Runs `program` in a fresh folder holding the case's in/ and checks the
// exit status, the console and that the folder then holds exactly in/,
// unchanged, and out/.
inline void expect_case_folder(const std::string &program, const fs::path &case_dir, int status) {
    ASSERT_TRUE(fs::exists(case_dir / "args")) << case_dir;
    std::vector<std::string> args;
    std::istringstream lines(read_file(case_dir / "args"));
    for (std::string line; std::getline(lines, line);)
        args.push_back(line);

    const TempDir temp("case-folder");
    const Files inputs = read_tree(case_dir / "in");
    write_files(temp.path(), inputs);
    const RunResult result = run_program(program, args, in_dir(temp.path()));
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.out, read_file(case_dir / "console"));
    expect_same_tree(inputs + read_tree(case_dir / "out"), read_tree(temp.path()));
}

} // namespace support
