// The RAW triangle file reader: blank-separated tokens with nesting
// comments, assembled into triangle and object-name records of the chosen
// input format.
//
// The file is read in chunks that end after a blank. Each chunk is
// tokenized and its numbers converted on its own, on other threads while
// the records of the chunks before it are handed out in order. A chunk's
// tokens depend on the state the chunk starts in: between tokens at some
// comment depth, or inside a token that runs on from the chunk before. A
// chunk that ends after a blank starts the next one between tokens, and
// outside any comment in all but files whose comments span a chunk end;
// the chunk is tokenized for that state ahead, and again, in turn, where
// the chunk before ended otherwise. So the tokens, the values and the line
// numbers are those of one pass over the whole file, whatever the chunks.
#include "raw_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

#include "optimizer.h"
#include "parallel.h"
#include "scene_text.h"
#include "store.h"

namespace {

constexpr size_t token_limit = 127; // characters of a token that are kept
// A chunk, with the bytes carried over from the one before, stays below
// 2^32 bytes: its offsets are 32-bit.
constexpr size_t max_chunk_bytes = size_t{1} << 30;
// The chunk of an input that may wait for its next bytes (a pipe).
constexpr size_t waiting_chunk_bytes = size_t{1} << 16;
// Chunks tokenized ahead of the one being handed out, at most. Tokenizing
// a chunk takes about as long as storing its records, so two threads keep
// the storing thread fed (more were measured no faster); each chunk ahead
// holds its bytes and its values (four bytes a token) while the object's
// store grows beside them.
constexpr unsigned chunks_ahead = 2;
// The bytes before a chunk's end searched for a line feed to end it at.
constexpr size_t line_search = 4096;

constexpr bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool starts_number(char c) {
    return is_digit(c) || c == '+' || c == '-';
}

// Double to float with overflow to infinity made explicit: from FLT_MAX
// plus half a unit in the last place on, the value rounds to infinity.
float to_float(double d) {
    constexpr double overflow = 0x1.ffffffp127;
    if (d >= overflow) return std::numeric_limits<float>::infinity();
    if (d <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// The powers of ten that are exact in double.
constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The unsigned decimal [first, last), already checked against the grammar,
// converted as strtod converts it, for the numbers that the fast path of
// number_value leaves: from_chars rounds correctly as strtod does, but it
// reports overflow and underflow instead of giving inf, a denormal or 0;
// those few go to strtod itself.
double slow_decimal_value(const char *first, const char *last) {
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) {
        const std::string text(first, last);
        value = std::strtod(text.c_str(), nullptr);
    }
    return value;
}

// The value of a number token: its longest prefix of the form
// [sign] digits [. digits] [e|E [sign] digits] (with at least one digit
// before the exponent), converted to double exactly as strtod converts it,
// then rounded to float. No prefix at all reads as 0. Hexadecimal, inf and
// nan are not part of the grammar, so "0x10" reads 0 and "-nan" reads 0.
//
// Most numbers of a mesh have at most 15 significant digits and a small
// exponent: then the digits as an integer and the power of ten are both
// exact in double, and one multiplication or division rounds correctly, so
// the result is strtod's. The sign is applied last (rounding to nearest is
// symmetric), which also lets from_chars, which takes no '+', do the rest.
float number_value(const char *p, size_t length) {
    const char *const end = p + length;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char *const first = p;

    // The digits as an integer; past 15 significant digits (or 19 digits,
    // where it wraps) the value is not used, the fast path is left.
    uint64_t digits = 0;
    int significant = 0, scale = 0;
    const char *const digits_start = p;
    for (; p < end && is_digit(*p); ++p) {
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        significant += digits != 0; // leading zeros are not significant
    }
    bool any_digit = p > digits_start;
    if (p < end && *p == '.') {
        const char *const fraction_start = ++p;
        for (; p < end && is_digit(*p); ++p) {
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
            significant += digits != 0;
        }
        scale = -static_cast<int>(p - fraction_start);
        any_digit = any_digit || p > fraction_start;
    }
    if (!any_digit) return 0.0f;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        const bool minus = q < end && *q == '-';
        if (q < end && (*q == '+' || *q == '-')) ++q;
        const char *r = q;
        int exponent = 0;
        for (; r < end && is_digit(*r); ++r)
            if (r - q < 4) exponent = exponent * 10 + (*r - '0');
        if (r > q) { // an exponent only with a digit
            p = r;
            if (r - q > 4) significant = 16; // too long for the fast path
            scale += minus ? -exponent : exponent;
        }
    }

    double value;
    if (significant <= 15 && digits == 0)
        value = 0.0;
    else if (significant <= 15 && scale >= -22 && scale <= 22)
        value = scale < 0 ? static_cast<double>(digits) / powers_of_ten[-scale]
                          : static_cast<double>(digits) * powers_of_ten[scale];
    else
        value = slow_decimal_value(first, p);
    return to_float(negative ? -value : value);
}

// What a byte is to the tokenizer.
enum CharClass : uint8_t { token_char, blank_char, open_brace, close_brace };

struct CharClasses {
    CharClass of[256];
    constexpr CharClasses() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = is_blank(static_cast<char>(c)) ? blank_char : token_char;
        of[static_cast<unsigned char>('{')] = open_brace;
        of[static_cast<unsigned char>('}')] = close_brace;
    }
};
constexpr CharClasses char_classes;

CharClass class_of(char c) {
    return char_classes.of[static_cast<unsigned char>(c)];
}

// Where the tokenizer stands at a chunk boundary: inside a token that runs
// on, or between tokens at a comment depth. A token ends at the blank after
// it, and the next one is looked for from depth 0.
struct ScanState {
    bool in_token = false;
    uint64_t depth = 0; // 0 inside a token
    bool operator==(const ScanState &) const = default;
};

// Calls token(begin, end) for each token of data[0, size) in order: end is
// the blank that ends it, or size for a token that runs on past the chunk
// (the first one too when the chunk starts inside a token). Between tokens,
// '{' opens a comment and '}' closes one ('}' outside any is nothing); a
// token starts at any other byte that is no blank outside the comments and
// runs to the next blank, braces and all. Returns the state at the end.
template <class Token>
ScanState scan_tokens(const char *data, size_t size, ScanState state, Token &&token) {
    size_t i = 0;
    uint64_t depth = state.depth;
    if (state.in_token) {
        while (i < size && class_of(data[i]) != blank_char)
            ++i;
        token(size_t{0}, i);
        if (i == size) return state;
        ++i; // the blank that ends the token
        depth = 0;
    }
    for (;;) {
        for (; i < size; ++i) {
            const CharClass c = class_of(data[i]);
            if (c == token_char) {
                if (depth == 0) break;
            } else if (c == open_brace) {
                ++depth;
            } else if (c == close_brace) {
                depth -= depth > 0;
            }
        }
        if (i == size) return {false, depth};
        const size_t begin = i;
        while (i < size && class_of(data[i]) != blank_char)
            ++i;
        token(begin, i);
        if (i == size) return {true, 0};
        ++i;
    }
}

// A token of a chunk that is not read from its value alone: a name (a
// token that starts no number), any token of format 2 (whose texture names
// may look like numbers), and a piece of a token that spans chunks.
struct TokenSpan {
    uint32_t index; // among the chunk's tokens
    uint32_t begin, end;
};

// A record of numbers that the chunk's tokens make where a record starts
// at the chunk's first token, with its degenerate test made ahead. The test
// is a function of the record's numbers alone: it holds for the record of
// the reader whenever that starts at the same token.
struct TestedRecord {
    uint32_t index; // of its first token
    bool degenerate;
};

enum ChunkStatus : int { chunk_idle, chunk_queued, chunk_claimed, chunk_done };

// A chunk of the file and its tokens.
struct Chunk {
    std::vector<char> bytes; // the chunk's bytes are bytes[0, size)
    size_t size = 0;
    bool last = false;       // no more bytes follow
    bool read_error = false; // and the read after them failed
    ScanState start;         // the state the tokens below were found from
    int format = 0;
    bool exchange_yz = false;
    int places = -1; // of the degenerate test; -1: not made

    // The tokenizer's results: a value per token (0 for the tokens of a
    // span), the spans, the state at the end and the line feeds.
    std::vector<float> values;
    std::vector<TokenSpan> spans;
    std::vector<TestedRecord> tested;
    ScanState end;
    long line_feeds = 0;
    std::exception_ptr failure; // what tokenizing threw

    std::atomic<int> status{chunk_idle};
    // The reader waits here for a chunk that a task is tokenizing. A mutex
    // and not the atomic's own wait: the library's wait could miss the
    // notification of a store made just as it began, and leave the reader
    // asleep for minutes.
    std::mutex done_mutex;
    std::condition_variable done_signal;

    void mark_done() {
        {
            const std::lock_guard lock(done_mutex);
            status.store(chunk_done, std::memory_order_release);
        }
        done_signal.notify_all();
    }
    void wait_done() {
        std::unique_lock lock(done_mutex);
        done_signal.wait(lock,
                         [this] { return status.load(std::memory_order_acquire) == chunk_done; });
    }

    // Tokenizes the chunk from `from`.
    void tokenize(ScanState from) {
        start = from;
        values.clear();
        spans.clear();
        tested.clear();
        failure = nullptr;
        try {
            const char *const data = bytes.data();
            end = scan_tokens(data, size, from, [&](size_t b, size_t e) {
                const auto index = static_cast<uint32_t>(values.size());
                const bool piece = (index == 0 && from.in_token) || e == size;
                const bool number = starts_number(data[b]) && !piece;
                if (!number || format == 2)
                    spans.push_back({index, static_cast<uint32_t>(b), static_cast<uint32_t>(e)});
                values.push_back(number ? number_value(data + b, std::min(e - b, token_limit))
                                        : 0.0f);
            });
            line_feeds = static_cast<long>(std::count(data, data + size, '\n'));
            test_records();
        } catch (...) {
            failure = std::current_exception();
        }
    }

    // The records of numbers from the first token on, as the reader makes
    // them where one starts there: a name between records is an object
    // name; a name inside one ends the look ahead (the reader stops there).
    void test_records() {
        tested.clear();
        if (places < 0 || format == 2 || start.in_token) return;
        const size_t fields = format == 0 ? 9 : 12;
        const size_t first = format == 0 ? 0 : 3;
        size_t t = 0, s = 0;
        while (t + fields <= values.size()) {
            if (s < spans.size() && spans[s].index == t) {
                ++s;
                ++t;
                continue;
            }
            if (s < spans.size() && spans[s].index < t + fields) break;
            float c[9];
            std::memcpy(c, values.data() + t + first, sizeof c);
            if (exchange_yz)
                for (int v = 0; v < 3; ++v)
                    std::swap(c[3 * v + 1], c[3 * v + 2]);
            tested.push_back({static_cast<uint32_t>(t), is_degenerate_at(c, places)});
            t += fields;
        }
    }

    // Where token `index` ends, found again from the chunk's start.
    size_t token_end(uint32_t index) const {
        uint32_t k = 0;
        size_t found = size;
        scan_tokens(bytes.data(), size, start, [&](size_t, size_t e) {
            if (k++ == index) found = e;
        });
        return found;
    }
};

} // namespace

// The chunks in flight, a ring of a few read ahead, and the token stream
// over them. Only the calling thread reads the file and takes the tokens;
// the other threads only tokenize chunks that it queued.
struct RawReader::Tokens {
    // The current token. Its text is in a chunk or in `gathered`.
    const char *text = nullptr;
    size_t length = 0;
    bool number = false;
    float value = 0.0f;

    Tokens(std::FILE *file, int format, bool exchange_yz, size_t chunk_bytes)
        : file_(file), format_(format), exchange_yz_(exchange_yz),
          chunk_bytes_(std::clamp<size_t>(chunk_bytes, 1, max_chunk_bytes)) {
        // A pipe or a terminal may hold back the next bytes for good: what
        // has come is converted first, a block at a time, none read ahead.
        struct stat opened;
        const int fd = fileno(file);
        const bool known = fd >= 0 && fstat(fd, &opened) == 0;
        const bool may_wait = known && !S_ISREG(opened.st_mode);
        if (may_wait) chunk_bytes_ = std::min(chunk_bytes_, waiting_chunk_bytes);
        may_wait_ = may_wait;
        if (known && S_ISREG(opened.st_mode) && opened.st_size > 0)
            file_bytes_ = static_cast<uint64_t>(opened.st_size);
        gathered_.reserve(token_limit);
    }

    ~Tokens() { work_.wait(); } // the threads use the chunks of the ring

    // The next token; false at the end of input.
    bool next() {
        for (;;) {
            if (finished_) return false;
            Chunk &c = current();
            if (token_ < c.values.size()) {
                const uint32_t index = token_++;
                if (span_ == c.spans.size() || c.spans[span_].index != index) {
                    text = c.bytes.data();
                    length = 0;
                    number = true;
                    value = c.values[index];
                    return true;
                }
                const TokenSpan span = c.spans[span_++];
                const char *const data = c.bytes.data() + span.begin;
                const size_t piece = span.end - span.begin;
                const bool continued = index == 0 && c.start.in_token;
                if (!continued && span.end != c.size) {
                    take_text(data, std::min(piece, token_limit), index);
                    return true;
                }
                // A token that spans chunks is gathered; beyond the kept
                // characters it is read and dropped.
                if (!continued) gathered_.clear();
                gathered_.append(data, std::min(piece, token_limit - gathered_.size()));
                if (span.end != c.size) {
                    take_text(gathered_.data(), gathered_.size(), index);
                    return true;
                }
                continue; // it runs on into the next chunk
            }
            // The chunk is used up. A failed read is no end of input: what
            // follows it is lost, and the scene must not pass as converted.
            if (c.read_error) fatal_error("Error reading input file.", 1);
            if (c.last) {
                finished_ = true;
                lines_ += c.line_feeds;
                release_chunks();
                if (c.end.in_token) { // the last token ends with the file
                    at_end_of_file_ = true;
                    take_text(gathered_.data(), gathered_.size(), 0);
                    return true;
                }
                return false;
            }
            lines_ += c.line_feeds;
            next_chunk();
        }
    }

    // The values of the next `count` tokens, taken, when they are all plain
    // numbers of the chunk at hand; else nullptr, and nothing is taken.
    // `degenerate` is the record's degenerate test where it was made ahead
    // (1 or 0), else -1.
    const float *take_numbers(uint32_t count, int &degenerate) {
        if (!ready_) return nullptr;
        const Chunk &c = *ring_[chunk_ % ring_.size()];
        if (c.values.size() - token_ < count) return nullptr;
        if (span_ < c.spans.size() && c.spans[span_].index < token_ + count) return nullptr;
        while (tested_ < c.tested.size() && c.tested[tested_].index < token_)
            ++tested_;
        degenerate = tested_ < c.tested.size() && c.tested[tested_].index == token_
                         ? c.tested[tested_].degenerate
                         : -1;
        const float *const taken = c.values.data() + token_;
        token_ += count;
        return taken;
    }

    // The line feeds read up to the current token and the blank after it.
    long line_after_token() const {
        if (at_end_of_file_) return lines_;
        const Chunk &c = *ring_[chunk_ % ring_.size()];
        const size_t end = c.token_end(token_index_);
        const char *const data = c.bytes.data();
        return lines_ + static_cast<long>(std::count(data, data + std::min(end + 1, c.size), '\n'));
    }

    // The line feeds of the whole file, once next() returned false.
    long lines() const { return lines_; }

  private:
    // The end is read: the chunks' memory goes back for the steps after
    // reading (the reader lives on until the scene is written).
    void release_chunks() {
        work_.wait();
        for (auto &slot : ring_) {
            std::vector<char>().swap(slot->bytes);
            std::vector<float>().swap(slot->values);
            std::vector<TokenSpan>().swap(slot->spans);
            std::vector<TestedRecord>().swap(slot->tested);
            slot->size = 0;
        }
        std::vector<char>().swap(carry_);
        ready_ = false;
    }

    void take_text(const char *data, size_t count, uint32_t index) {
        text = data;
        length = count;
        number = starts_number(data[0]);
        value = number ? number_value(data, count) : 0.0f;
        token_index_ = index;
    }

    // The chunk of the stream, read and tokenized from the state where the
    // chunk before ended.
    Chunk &current() {
        if (!started_) {
            started_ = true;
            // The ring is made when reading starts, for the thread count
            // then in force (it is set after the reader is made).
            const unsigned ahead = work_.has_threads() && !may_wait_
                                       ? std::min(thread_count() - 1, chunks_ahead)
                                       : 0u;
            ring_.resize(ahead + 1);
            for (auto &slot : ring_)
                slot = std::make_unique<Chunk>();
            for (size_t k = 0; k < ring_.size() && !input_done_; ++k)
                fill(k);
        }
        Chunk &c = *ring_[chunk_ % ring_.size()];
        if (!ready_) {
            int expected = chunk_queued;
            if (c.status.compare_exchange_strong(expected, chunk_claimed,
                                                 std::memory_order_acquire)) {
                c.tokenize(c.start);
            } else {
                c.wait_done();
            }
            c.status.store(chunk_idle, std::memory_order_relaxed);
            if (c.start != state_) c.tokenize(state_);
            if (c.failure) std::rethrow_exception(c.failure);
            state_ = c.end;
            ready_ = true;
            if (chunk_ == 0) expect_triangles(c);
        }
        return c;
    }

    // The store's vertex table is sized from the triangles that the file is
    // expected to hold: its length at the first chunk's tokens per byte.
    void expect_triangles(const Chunk &c) const {
        if (format_ == 2 || c.size == 0 || c.values.empty() || (!c.last && file_bytes_ == 0))
            return;
        const uint64_t fields = format_ == 0 ? 9 : 12;
        const uint64_t bytes = c.last ? c.size : std::max<uint64_t>(file_bytes_, c.size);
        const double tokens = static_cast<double>(c.values.size()) *
                              (static_cast<double>(bytes) / static_cast<double>(c.size));
        store_expect_triangles(static_cast<uint64_t>(tokens / static_cast<double>(fields)) + 1);
    }

    void next_chunk() {
        const size_t used = chunk_;
        ++chunk_;
        token_ = 0;
        span_ = 0;
        tested_ = 0;
        ready_ = false;
        // The slot just used takes the chunk a ring further on.
        if (!input_done_) fill(used + ring_.size());
    }

    // Reads chunk `k` into its slot and queues it for tokenizing.
    void fill(size_t k) {
        Chunk &c = *ring_[k % ring_.size()];
        c.format = format_;
        c.exchange_yz = exchange_yz_;
        c.places = degenerate_test_places();
        // The bytes after the last blank of the chunk before come first.
        // A little room beyond keeps the next carry from moving the bytes.
        if (c.bytes.capacity() < carry_.size() + chunk_bytes_)
            c.bytes.reserve(carry_.size() + chunk_bytes_ + line_search);
        c.bytes.resize(carry_.size() + chunk_bytes_);
        std::copy(carry_.begin(), carry_.end(), c.bytes.begin());
        size_t size = carry_.size();
        const size_t want = c.bytes.size();
        while (size < want) {
            const size_t got = std::fread(c.bytes.data() + size, 1, want - size, file_);
            if (got == 0) {
                // The file gave no more bytes: it is never asked again.
                input_done_ = true;
                c.read_error = std::ferror(file_) != 0;
                break;
            }
            size += got;
        }
        c.last = input_done_;
        ScanState guess; // between tokens, outside the comments
        carry_.clear();
        if (!c.last) {
            size_t cut = size;
            while (cut > carry_.size() && !is_blank(c.bytes[cut - 1]))
                --cut;
            // Where a line ends shortly before, the chunk ends there: a file
            // of a record a line then starts each chunk with a record, whose
            // degenerate tests are then made ahead.
            if (cut > 0 && c.bytes[cut - 1] != '\n') {
                const size_t from = cut - std::min(cut, line_search);
                if (const void *feed = memrchr(c.bytes.data() + from, '\n', cut - from))
                    cut = static_cast<size_t>(static_cast<const char *>(feed) - c.bytes.data()) + 1;
            }
            if (cut > 0 && is_blank(c.bytes[cut - 1])) {
                carry_.assign(c.bytes.begin() + static_cast<std::ptrdiff_t>(cut),
                              c.bytes.begin() + static_cast<std::ptrdiff_t>(size));
                size = cut;
            } else {
                guess.in_token = true; // not one blank: a long token, or a comment, runs on
            }
        }
        c.size = size;
        // At most a token every two bytes; the room beyond what the chunk
        // asks keeps the next chunks, a few bytes longer, from moving it.
        const size_t tokens = size / 2 + 1;
        if (c.values.capacity() < tokens) c.values.reserve(tokens + line_search / 2);
        c.start = guess;
        c.status.store(chunk_queued, std::memory_order_release);
        if (k != chunk_) {
            Chunk *const chunk = &c;
            work_.run([chunk] {
                int expected = chunk_queued;
                if (!chunk->status.compare_exchange_strong(expected, chunk_claimed,
                                                           std::memory_order_acquire))
                    return; // the reader took it up itself
                chunk->tokenize(chunk->start);
                chunk->mark_done();
            });
        }
    }

    std::FILE *file_;
    int format_;
    bool exchange_yz_;
    size_t chunk_bytes_;
    std::vector<std::unique_ptr<Chunk>> ring_;
    std::vector<char> carry_;
    bool input_done_ = false;
    bool started_ = false;
    bool may_wait_ = false;   // a pipe or a terminal: no chunk read ahead
    uint64_t file_bytes_ = 0; // a regular file's length, else 0

    size_t chunk_ = 0;     // the chunk of the stream, in ring_[chunk_ % size]
    bool ready_ = false;   // it is tokenized from the right state
    ScanState state_;      // the state at the start of the next chunk to be made ready
    uint32_t token_ = 0;   // the next of its tokens
    size_t tested_ = 0;    // the next of its tested records
    size_t span_ = 0;      // the next of its spans
    std::string gathered_; // a token that spans chunks
    uint32_t token_index_ = 0;
    long lines_ = 0; // the line feeds of the chunks before
    bool finished_ = false;
    bool at_end_of_file_ = false; // the current token ends with the file

    BackgroundWork work_; // last: it ends, and waits, first
};

RawReader::RawReader(std::FILE *file, int format, bool exchange_yz, size_t chunk_bytes)
    : tokens_(std::make_unique<Tokens>(file, format, exchange_yz, chunk_bytes)), format_(format),
      exchange_yz_(exchange_yz) {}

RawReader::~RawReader() = default;

long RawReader::line_count() const {
    return error_line_ >= 0 ? error_line_ : tokens_->lines();
}

void RawReader::input_error(const char *what, long line) {
    error_line_ = line;
    std::printf("Error in input file, line %ld. %s\n", line, what);
    std::fflush(stdout);
    throw OptExit{1};
}

RawResult RawReader::read_record(RawRecord &record) {
    const int fields = format_ == 0 ? 9 : format_ == 1 ? 12 : 10;
    Tokens &t = *tokens_;
    float values[12];
    int count = 0;
    // Most records are numbers only, within a chunk: taken at once.
    record.degenerate = -1;
    if (format_ != 2)
        if (const float *numbers =
                t.take_numbers(static_cast<uint32_t>(fields), record.degenerate)) {
            std::memcpy(values, numbers, sizeof(float) * static_cast<size_t>(fields));
            count = fields;
        }
    while (count < fields) {
        if (!t.next()) break;
        const bool texture_field = format_ == 2 && count == 9;
        if (!t.number && !texture_field) {
            if (count > 0) input_error("Misplaced object name.", t.line_after_token());
            record.object_name.assign(t.text, t.length);
            make_identifier(record.object_name);
            return raw_object_name;
        }
        if (texture_field) {
            record.texture_name.assign(t.text, t.length);
            make_identifier(record.texture_name);
        } else {
            values[count] = t.value;
        }
        ++count;
    }
    if (count == 0) return raw_end;
    if (count < fields) input_error("Unexpected end of file.", t.lines());

    const float *coords = values;
    if (format_ == 0) {
        record.red = record.green = record.blue = 1.0f;
    } else if (format_ == 1) {
        record.red = values[0];
        record.green = values[1];
        record.blue = values[2];
        coords = values + 3;
    }
    std::memcpy(record.coords, coords, sizeof record.coords);
    if (exchange_yz_)
        for (int v = 0; v < 3; ++v)
            std::swap(record.coords[3 * v + 1], record.coords[3 * v + 2]);
    return format_ == 2 ? raw_texture_triangle : raw_colour_triangle;
}
