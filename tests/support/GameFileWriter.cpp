/*
 * Serialises a GameFileContent into the byte layout its version number calls for. Bytes() starts
 * with the magic text and version, then tests the version before most sections, so a field set by
 * a test has no effect when that version lacks its section. Later sections are built in a
 * temporary string and passed through Chunk, which puts their size in front. NumberVariable and
 * StringVariable produce the typed values that belong in the environment list.
 */
#include "support/GameFileWriter.h"

#include "support/ByteHelpers.h"

namespace game_file {
namespace {

void PutU8(std::string& out, u8 value) {
    out.push_back(static_cast<char>(value));
}

// The size counts content and tail together, so a reader can skip bytes it doesn't know: 4 content
// bytes with a 2-byte tail give a size of 6.
std::string Chunk(const std::string& content, const std::string& tail) {
    std::string out;
    AppendU32LE(out, static_cast<u32>(content.size() + tail.size()));
    return out + content + tail;
}

}  // namespace

std::string NumberVariable(float value) {
    std::string out;
    PutU8(out, 1);
    AppendFloatLE(out, value);
    return out;
}

std::string StringVariable(const std::string& text) {
    std::string out;
    PutU8(out, 2);
    AppendLengthAndText(out, text);
    return out;
}

std::vector<u8> GameFileContent::Bytes() const {
    const u8 v = version;
    std::string out;
    AppendLengthAndText(out, magic);
    PutU8(out, v);

    // Built once but placed by version: before the AI models above 15, otherwise after the empty
    // chunk. Up to version 10 it stays empty and adds nothing.
    std::string header;
    if (v > 10) {
        AppendU32LE(header, identifier);
    }
    if (v > 12) {
        AppendLengthAndText(header, headerText);
        PutU8(header, headerByte);
    }
    if (v > 15) {
        out += header;
    }
    if (v > 7) {
        AppendU32LE(out, static_cast<u32>(aiModels.size()));
        for (const std::string& name : aiModels) {
            AppendLengthAndText(out, name);
        }
    } else {
        // These versions have room for one AI model name, so entries after the first are dropped
        // and an empty list writes an empty name.
        AppendLengthAndText(out, aiModels.empty() ? std::string() : aiModels[0]);
        if (v <= 3) {
            AppendLengthAndText(out, ignoredName);
        }
    }
    if (v > 2) {
        AppendLengthAndText(out, mainModel);
        AppendLengthAndText(out, cameraModel);
    }
    AppendU32LE(out, static_cast<u32>(scenes.size()));
    for (const SceneEntry& scene : scenes) {
        AppendLengthAndText(out, scene.name);
        if (v > 9) {
            AppendU32LE(out, scene.flags);
        }
    }
    if (v > 4) {
        AppendU32LE(out, static_cast<u32>(resources.size()));
        for (const ResourceEntry& resource : resources) {
            PutU8(out, resource.type);
            AppendLengthAndText(out, resource.name);
        }
    }
    if (v > 6) {
        AppendU32LE(out, static_cast<u32>(models.size()));
        for (const std::string& name : models) {
            AppendLengthAndText(out, name);
        }
    }
    if (v > 8) {
        std::string content;
        AppendU32LE(content, static_cast<u32>(environment.size()));
        for (const auto& variable : environment) {
            AppendLengthAndText(content, variable.first);
            // Appended raw, without a length: the value must already carry its type byte, as
            // NumberVariable and StringVariable produce it.
            content += variable.second;
        }
        out += Chunk(content, chunkTail);
    }
    if (v > 11) {
        std::string content;
        // Versions 12 and 13 leave out the last two words, so 15 options give 13 words or 52
        // bytes. Lists shorter than two give 0 instead of wrapping the unsigned subtraction.
        const size_t count = v > 13 ? options.size() : (options.size() >= 2 ? options.size() - 2 : 0);
        for (size_t i = 0; i < count; ++i) {
            AppendU32LE(content, options[i]);
        }
        out += Chunk(content, chunkTail);
    }
    if (v > 5) {
        out += Chunk("", chunkTail);
    }
    if (v <= 15) {
        out += header;
    }
    if (v > 14) {
        std::string content;
        AppendU32LE(content, static_cast<u32>(plugins.size()));
        for (const std::string& name : plugins) {
            AppendLengthAndText(content, name);
        }
        out += Chunk(content, chunkTail);
    }
    if (v > 16) {
        std::string content;
        AppendU32LE(content, static_cast<u32>(extras.size()));
        for (const ExtraEntry& extra : extras) {
            PutU8(content, extra.first);
            PutU8(content, extra.second);
            // The fourth value goes before the third in the file.
            AppendU32LE(content, extra.fourth);
            AppendU32LE(content, extra.third);
        }
        out += Chunk(content, chunkTail);
    }
    return std::vector<u8>(out.begin(), out.end());
}

}  // namespace game_file
