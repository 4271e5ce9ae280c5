// The optimizer's settings: range-checked setters, the two output file names
// (created empty here, the main file headed by the version lines in POV-Ray
// 3.7 syntax), and fatal_error, the message-and-exit routine.
#include <cmath>
#include <cstdio>

#include "mesh.h"
#include "optimizer.h"
#include "output_file.h"
#include "output_staging.h"
#include "parallel.h"
#include "scene_text.h"
#include "writer.h"

void fatal_error(const std::string &message, int code) {
    // fwrite rather than %s: the message is printed whole, even with a NUL in it.
    std::fputs("\n", stdout);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    throw OptExit{code};
}

void opt_set_format(int format) {
    if (format != 0 && format != 1)
        fatal_error("ERROR: Invalid parameter passed to opt_set_format.", 1);
    opt.run.output_format = format;
}

void opt_set_syntax(int syntax) {
    if (syntax < 0 || syntax > 2)
        fatal_error("ERROR: Invalid parameter passed to opt_set_syntax.", 1);
    opt.run.scene_syntax = syntax;
}

void opt_set_quiet(int quiet) {
    if (quiet != 0 && quiet != 1)
        fatal_error("ERROR: Invalid parameter passed to opt_set_quiet.", 1);
    opt.run.quiet_flag = quiet;
}

void opt_set_bound(int bound) {
    if (bound < 0 || bound > 2) fatal_error("ERROR: Invalid parameter passed to opt_set_bound.", 1);
    opt.run.bound_mode = bound;
}

void opt_set_smooth(float angle) {
    // Written so that NaN fails too: a NaN angle would pass "below 0 or above 180".
    if (!(angle >= 0.0f && angle <= 180.0f))
        fatal_error("ERROR: Invalid parameter passed to opt_set_smooth.", 1);
    opt.run.smooth_angle = angle;
}

void opt_set_threads(long threads) {
    if (threads < 1 || threads > static_cast<long>(max_threads))
        fatal_error("ERROR: Invalid parameter passed to opt_set_threads.", 1);
    set_thread_count(static_cast<unsigned>(threads));
}

void opt_reserve_vertices(unsigned capacity) {
    opt.run.vertex_capacity = capacity;
}

void opt_set_dec(int dec) {
    if (dec < 0 || dec > 9) fatal_error("ERROR: Invalid parameter passed to opt_set_dec.", 1);
    opt.run.decimal_places = dec;
}

void opt_set_named(int named) {
    if (named != 0 && named != 1)
        fatal_error("ERROR: Invalid parameter passed to opt_set_named.", 1);
    opt.run.named_objects = named;
}

namespace {

// Creates (or empties) one output file; a file that cannot be created ends
// the program with its own message, which has no leading line end.
void create_empty_file(const std::string &name) {
    if (!create_output(name)) {
        std::printf("Cannot open output file %s\n", name.c_str());
        std::fflush(stdout);
        throw OptExit{1};
    }
}

} // namespace

void opt_set_outputs(const std::string &main_name, const std::string &include_name) {
    opt.run.main_file_name = main_name;
    if (!include_name.empty())
        opt.run.include_file_name = include_name;
    else
        opt.run.include_file_name =
            default_extension(main_name, opt.run.output_format == 1 ? "vo" : "inc", true);
    if (opt.run.main_file_name == opt.run.include_file_name)
        fatal_error("Main file and include file cannot have the same name", 1);
    create_empty_file(opt.run.main_file_name);
    create_empty_file(opt.run.include_file_name);
    opt.run.form = &scene_form_for(opt.run.output_format, opt.run.scene_syntax);
    if (*scene_form().main_head != '\0') {
        OutputFile main_file(opt.run.main_file_name);
        main_file.write(scene_form().main_head);
        main_file.close();
    }
}
