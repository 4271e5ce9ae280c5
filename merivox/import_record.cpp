// The byte form of an import result: the version word, then the fields.
#include "import_record.h"

std::string write_import_result(const ImportResult &result) {
    ImportWriter writer;
    writer(import_record_version);
    writer(result);
    return std::move(writer.bytes());
}

bool read_import_result(std::string_view bytes, ImportResult &result) {
    ImportReader reader(bytes);
    uint32_t version = 0;
    reader(version);
    if (reader.failed() || version != import_record_version) return false;
    reader(result);
    return !reader.failed() && reader.at_end();
}
