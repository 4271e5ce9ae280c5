// The RAW triangle file reader: a stream of blank-separated tokens with
// nesting {comments}, read into triangle and object-name records.
#pragma once

#include <cstdio>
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
};

class RawReader {
  public:
    // Reads from an open file (not owned). format: 0 plain, 1 colour, 2 texture.
    RawReader(std::FILE *file, int format, bool exchange_yz);

    // Reads the next record into `record`. The two input errors print
    // "Error in input file, line %ld. Misplaced object name.\n" or
    // "Error in input file, line %ld. Unexpected end of file.\n" on standard
    // output and end the program with status 1 (they throw OptExit{1}).
    // A file that fails to read ends it through fatal_error "Error reading
    // input file.".
    RawResult read_record(RawRecord &record);

    long line_counter = 0; // line feeds read so far

  private:
    // The next token into token_ / token_length_ (at most 127 characters,
    // valid until the next read); false at the end of input.
    bool read_token();
    int next_char(); // EOF at the end of input
    bool refill();   // the next block; false at the end of input

    std::FILE *file_;
    int format_;
    bool exchange_yz_;
    std::vector<char> buffer_;
    size_t pos_ = 0, end_ = 0;
    bool at_end_ = false;         // the file gave no more bytes: never asked again
    const char *token_ = nullptr; // the current token: in buffer_, or in token_text_
    size_t token_length_ = 0;
    std::string token_text_; // a token that spans two blocks, gathered
};
