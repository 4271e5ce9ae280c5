// The RAW triangle file reader: a stream of blank-separated tokens with
// nesting {comments}, read into triangle and object-name records.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// What one call of RawReader::read_record found.
enum RawResult {
    raw_end = 0,              // end of input at a record boundary
    raw_colour_triangle = 1,  // formats 0 and 1: colour and nine coordinates
    raw_texture_triangle = 2, // format 2: nine coordinates and a texture name
    raw_object_name = 3,      // an object name
};

// The current record. The colour is left as it was by format 2.
struct RawRecord {
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float coords[9] = {};     // x, y, z of the first, second and third vertex
    std::string texture_name; // cleaned by the identifier rule
    std::string object_name;  // cleaned by the identifier rule
    // The triangle's degenerate test at the store's decimal places, made
    // ahead by the reader: 1 or 0; -1 when not made.
    int degenerate = -1;
};

class RawReader {
  public:
    // The bytes read at a time. The file is split into pieces of this size,
    // tokenized and converted on other threads a few pieces ahead while the
    // records of the piece before are handed out.
    static constexpr size_t default_chunk_bytes = size_t{1} << 20;

    // Reads from an open file (not owned). format: 0 plain, 1 colour, 2
    // texture. chunk_bytes (at least 1) changes only the pieces of work,
    // never what is read.
    RawReader(std::FILE *file, int format, bool exchange_yz,
              size_t chunk_bytes = default_chunk_bytes);
    RawReader(const RawReader &) = delete;
    RawReader &operator=(const RawReader &) = delete;
    ~RawReader();

    // Reads the next record into `record`. The two input errors print
    // "Error in input file, line %ld. Misplaced object name.\n" or
    // "Error in input file, line %ld. Unexpected end of file.\n" on standard
    // output and end the program with status 1 (they throw OptExit{1}).
    // A file that fails to read ends it through fatal_error "Error reading
    // input file.". After the end, every call returns raw_end again.
    RawResult read_record(RawRecord &record);

    // The line feeds read: all of the file's once read_record returned
    // raw_end, or the line of an input error once it ended the program.
    long line_count() const;

    struct Tokens; // the tokens of the file, chunk by chunk, in order

  private:
    [[noreturn]] void input_error(const char *what, long line);

    std::unique_ptr<Tokens> tokens_;
    int format_;
    bool exchange_yz_;
    long error_line_ = -1; // the line of the input error, once reported
};
