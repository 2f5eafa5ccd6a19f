// driftglow_rescomp: compiles the resource script and the embedded files into a C++ resource
// table, and writes the header of the script's named ids. Usage:
//   driftglow_rescomp --script FILE [--table NAME --output FILE [--embed TYPE ID FILE]...] [--ids FILE]
// TYPE is a name of letters and digits ("RESF") or a number (2 for bitmaps); ID is 0 to 65535 or
// a name from the script's IDS block. The script's dialogs become RT_DIALOG (5) entries holding
// extended dialog templates.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tools/rescomp/id_header.h"
#include "tools/rescomp/resource_script.h"
#include "tools/rescomp/table_writer.h"

namespace {

// Runs the tool from the command line to the written files. The script is parsed first, since its
// names are needed to resolve the ids of embedded files and to write the id header. Embedded
// files, encoded dialogs and accelerator tables are then gathered in one list, sorted and checked
// for repeats, and handed to the table writer with the script. Errors go to stderr: a bad command
// line exits with 2, a later failure with 1.
constexpr std::uint16_t kDialogType = 5;       // RT_DIALOG
constexpr std::uint16_t kAcceleratorType = 9;  // RT_ACCELERATOR

// Opened as binary so that embedded data keeps its exact bytes, without newline translation on
// Windows. An empty file gives an empty string, which differs from the nothing returned when it
// cannot be opened.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One --embed: its type, its id (a number or a name of the script) and its file.
struct EmbedArgument {
    std::string type, id, path;
};

// Checks type and id before touching the file, and fills data only once the file has been read.
bool ReadEmbedded(const EmbedArgument& argument, const rescomp::IdNames& names, rescomp::EmbeddedData& data) {
    const auto& [type, id, path] = argument;
    const std::optional<std::uint16_t> number = rescomp::ReadIdOrName(id, names);
    const std::optional<std::uint16_t> typeNumber = rescomp::ReadId(type);
    // A name must not begin with a digit, which keeps it apart from a number: RESF is a name, 2 is
    // a number, and 2AB is refused as neither.
    const bool typeIsName = !type.empty() &&
                            std::all_of(type.begin(), type.end(), [](unsigned char c) { return std::isalnum(c); }) &&
                            !std::isdigit(static_cast<unsigned char>(type[0]));
    if (!number || (!typeNumber && !typeIsName)) {
        std::fprintf(stderr, "driftglow_rescomp: bad type or id: %s %s\n", type.c_str(), id.c_str());
        return false;
    }
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) {
        std::fprintf(stderr, "driftglow_rescomp: cannot read %s\n", path.c_str());
        return false;
    }
    data.typeName.clear();
    // Names are stored in upper case, so resf and RESF are one type and clash if their ids are
    // equal. For a numeric type the loop runs over an empty string and typeName stays empty.
    for (unsigned char c : typeIsName ? type : std::string()) {
        data.typeName += static_cast<char>(std::toupper(c));
    }
    // A named type gets typeId 0; the sort in main compares the name first.
    data.typeId = static_cast<std::uint16_t>(typeNumber.value_or(0));
    data.id = static_cast<std::uint16_t>(*number);
    data.bytes.assign(bytes->begin(), bytes->end());
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: driftglow_rescomp --script FILE [--table NAME --output FILE [--embed TYPE ID FILE]...] "
                 "[--ids FILE]\n");
    return 2;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output << text;
    // Flushing pushes the buffered text out now, so that a failed write, or a failed open before
    // it, shows up here and not unnoticed in the destructor.
    if (!output.flush()) {
        std::fprintf(stderr, "driftglow_rescomp: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath, tableName, outputPath, idsPath;
    std::vector<EmbedArgument> embedArguments;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // --embed takes three values and skips them; with fewer left on the line, no branch
        // matches and the usage text appears. It can be repeated, while for the other options the
        // last value wins.
        if (option == "--embed" && i + 3 < argc) {
            embedArguments.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
            i += 3;
        } else if (i + 1 < argc && (option == "--script" || option == "--table" || option == "--output")) {
            (option == "--script" ? scriptPath : option == "--table" ? tableName : outputPath) = argv[++i];
        } else if (i + 1 < argc && option == "--ids") {
            idsPath = argv[++i];
        } else {
            return Usage();
        }
    }
    // Any one of the table options asks for a table, and then both --table and --output are
    // required. Without them --ids must be given, or there would be nothing to write.
    const bool writesTable = !tableName.empty() || !outputPath.empty() || !embedArguments.empty();
    if (scriptPath.empty() || (writesTable && (tableName.empty() || outputPath.empty())) ||
        (!writesTable && idsPath.empty())) {
        return Usage();
    }
    const std::optional<std::string> scriptText = ReadFile(scriptPath);
    if (!scriptText) {
        std::fprintf(stderr, "driftglow_rescomp: cannot read %s\n", scriptPath.c_str());
        return 1;
    }
    std::string error;
    const std::optional<rescomp::ResourceScript> script = rescomp::ParseResourceScript(*scriptText, error);
    if (!script) {
        std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
        return 1;
    }
    // Written before the table is built, so the header can already exist when a later step fails.
    if (!idsPath.empty() && !WriteFile(idsPath, rescomp::WriteIdHeader(script->ids))) {
        return 1;
    }
    if (!writesTable) {
        return 0;
    }
    std::vector<rescomp::EmbeddedData> embedded;
    for (const EmbedArgument& argument : embedArguments) {
        rescomp::EmbeddedData data;
        // Resolves names through the ids of the parsed script, so this has to come after
        // ParseResourceScript.
        if (!ReadEmbedded(argument, script->ids, data)) {
            return 1;
        }
        embedded.push_back(std::move(data));
    }
    // Dialogs and accelerator tables join the embedded files with an empty type name and a numeric
    // type, so the repeat check also catches an --embed of type 5 that has the id of a dialog.
    for (const rescomp::DialogItem& dialog : script->dialogs) {
        embedded.push_back({"", kDialogType, dialog.id, driftglow::dialog_template::Encode(dialog.dialog)});
    }
    for (const rescomp::AcceleratorTable& table : script->accelerators) {
        embedded.push_back({"", kAcceleratorType, table.id, rescomp::AcceleratorResource(table)});
    }
    // Returns a tuple of references into data, so the element must outlive the comparison; the key
    // is name, then type number, then id.
    auto order = [](const rescomp::EmbeddedData& data) { return std::tie(data.typeName, data.typeId, data.id); };
    // An empty name sorts first, so numeric types come before named ones: type 2 id 7, type 5 id
    // 129, then RESF id 1.
    std::sort(embedded.begin(), embedded.end(), [&](const auto& a, const auto& b) { return order(a) < order(b); });
    for (size_t i = 1; i < embedded.size(); ++i) {
        // Equal keys are neighbours after the sort, so comparing with the previous entry is
        // enough.
        if (order(embedded[i]) == order(embedded[i - 1])) {
            std::fprintf(stderr, "driftglow_rescomp: resource %s %u appears twice\n",
                         embedded[i].typeName.empty() ? std::to_string(embedded[i].typeId).c_str()
                                                      : embedded[i].typeName.c_str(),
                         embedded[i].id);
            return 1;
        }
    }
    return WriteFile(outputPath, rescomp::WriteResourceTable(*script, embedded, tableName)) ? 0 : 1;
}
