/*
 * Reads a reply's header text by scanning its characters within explicit lengths, and decodes
 * chunked bodies piece by piece. SplitHeader finds where the header ends, and the other readers
 * work on that text. The field readers share ForEachField, which finds lines by name, and most of
 * them CutValue, which trims the value; both status tests go through GetStatusCode. The header
 * readers keep no state between calls. ChunkedDecoder keeps its place in its own fields, so body
 * bytes must be fed in order and once each.
 */
#include "ClientCore/Network/HTTP/HTTPResponse.h"

#include <strings.h>

#include <cstring>

namespace {

// Calls visit(valueStart, valueEnd) for every header line whose field name
// is name; stops when visit answers false.
template <typename Visit>
void ForEachField(const char* header, u32 length, const char* name, Visit visit) {
    const u32 nameLength = static_cast<u32>(std::strlen(name));
    u32 line = 0;
    // The status line is skipped.
    while (line < length && header[line] != '\n') {
        ++line;
    }
    // Each pass starts with line on the '\n' that ended the previous line, or at length, which
    // ends the loop.
    while (line < length) {
        ++line;  // past '\n'
        u32 end = line;
        while (end < length && header[end] != '\n') {
            ++end;
        }
        // The length test also keeps the comparison inside the line and leaves room for at least
        // the ':'.
        if (end - line > nameLength && strncasecmp(header + line, name, nameLength) == 0) {
            u32 at = line + nameLength;
            while (at < end && (header[at] == ' ' || header[at] == '\t')) {
                ++at;
            }
            // A matching prefix is not enough: "Location-Extra: x" passes the comparison for
            // "Location" but has '-' here instead of ':'.
            if (at < end && header[at] == ':') {
                if (!visit(at + 1, end)) {
                    return;
                }
            }
        }
        line = end;
    }
}

// The value between after-colon and the line end or ';', trimmed.
void CutValue(const char* header, u32 start, u32 end, u32* valueStart, u32* valueEnd) {
    u32 stop = start;
    while (stop < end && header[stop] != '\r' && header[stop] != ';') {
        ++stop;
    }
    // Both trims are bounded by the other end, so a blank value gives an empty range. For ' "a=1"
    // ; Path=/' the cut falls at the ';' and the trims leave a=1.
    while (start < stop && (header[start] == ' ' || header[start] == '"' || header[start] == '\t')) {
        ++start;
    }
    while (stop > start && (header[stop - 1] == ' ' || header[stop - 1] == '"' || header[stop - 1] == '\t')) {
        --stop;
    }
    *valueStart = start;
    *valueEnd = stop;
}

}  // namespace

namespace HTTPResponse {

bool SplitHeader(const u8* bytes, u32 size, u32* headerLength) {
    for (u32 i = 0; i + 1 < size; ++i) {
        if (bytes[i] != '\n') {
            continue;
        }
        if (bytes[i + 1] == '\n') {
            // An "\r\n\r\n" ends earlier than a later "\n\n" would; at
            // this point none was found before i.
            *headerLength = i + 2;
            return true;
        }
        // This needs two bytes after the '\n'. When the input ends on the '\r', the answer is
        // false and the caller has to ask again with more bytes. In "A\r\n\r\nB" the match is at i
        // = 2, so the length is 5 and B is the first body byte.
        if (i + 2 < size && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') {
            *headerLength = i + 3;
            return true;
        }
    }
    return false;
}

i32 GetStatusCode(const char* header, u32 length) {
    // Twelve characters is the shortest full form, as in "HTTP/1.0 200".
    if (length < 12 || strncasecmp(header, "HTTP/", 5) != 0) {
        return -1;
    }
    u32 at = 5;
    while (at < length && header[at] != ' ' && header[at] != '\r' && header[at] != '\n') {
        ++at;
    }
    while (at < length && header[at] == ' ') {
        ++at;
    }
    if (at + 3 > length) {
        return -1;
    }
    i32 code = 0;
    for (u32 i = 0; i < 3; ++i) {
        const u8 c = static_cast<u8>(header[at + i]);
        if (c < '0' || c > '9') {
            return -1;
        }
        code = code * 10 + (c - '0');
    }
    // A fourth digit must not pass as a code: "2000" gives -1, not 200.
    if (at + 3 < length) {
        const u8 next = static_cast<u8>(header[at + 3]);
        if (next != ' ' && next != '\r' && next != '\n') {
            return -1;
        }
    }
    return code;
}

bool IsStatusAccepted(const char* header, u32 length) {
    // A status line that cannot be read yields -1 and so takes the default branch.
    switch (GetStatusCode(header, length)) {
        case 200:
        case 204:
        case 206:
        case 301:
        case 302:
        case 307:
            return true;
        default:
            return false;
    }
}

bool IsRedirect(const char* header, u32 length) {
    const i32 code = GetStatusCode(header, length);
    return code == 301 || code == 302 || code == 307;
}

LengthField GetContentLength(const char* header, u32 length, i32* contentLength) {
    LengthField result = LengthField::kAbsent;
    // -1 marks that no length has been seen yet, since 0 is a valid length.
    i64 found = -1;
    ForEachField(header, length, "Content-Length", [&](u32 start, u32 end) {
        u32 valueStart = 0;
        u32 valueEnd = 0;
        CutValue(header, start, end, &valueStart, &valueEnd);
        i64 value = 0;
        bool digits = valueEnd > valueStart;
        for (u32 i = valueStart; i < valueEnd && digits; ++i) {
            const u8 c = static_cast<u8>(header[i]);
            digits = c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
            // Testing after each digit stops the loop long before the 64-bit value could overflow.
            if (value > 0x7FFFFFFF) {
                digits = false;
            }
        }
        // A ';' after the number is not part of a length.
        if (!digits || (valueEnd < end && header[valueEnd] == ';') || (found >= 0 && found != value)) {
            // This replaces a kValid from an earlier line: 5 and then 6 is invalid, while 5 given
            // twice stays valid.
            result = LengthField::kInvalid;
            return false;
        }
        found = value;
        result = LengthField::kValid;
        return true;
    });
    // The caller's value is written for a valid length alone and is otherwise left as it was.
    if (result == LengthField::kValid) {
        *contentLength = static_cast<i32>(found);
    }
    return result;
}

bool CollectSetCookies(const char* header, u32 length, String* out) {
    bool any = false;
    ForEachField(header, length, "Set-Cookie", [&](u32 start, u32 end) {
        u32 valueStart = 0;
        u32 valueEnd = 0;
        CutValue(header, start, end, &valueStart, &valueEnd);
        // CutValue has dropped the attributes, so the lines "a=1; Path=/" and "b=2" append "a=1;
        // b=2; ".
        if (valueEnd > valueStart) {
            out->AppendBytes(valueEnd - valueStart, header + valueStart);
            out->AppendText("; ");
            any = true;
        }
        return true;
    });
    return any;
}

bool GetLocation(const char* header, u32 length, String* out) {
    bool found = false;
    ForEachField(header, length, "Location", [&](u32 start, u32 end) {
        // The whole line: a ';' may belong to the address.
        u32 stop = end;
        while (stop > start && (header[stop - 1] == '\r' || header[stop - 1] == ' ')) {
            --stop;
        }
        while (start < stop && header[start] == ' ') {
            ++start;
        }
        // The first Location line decides. When it is empty, out is emptied and the answer is
        // false; without such a line, out keeps its text.
        out->SetBytes(stop - start, header + start);
        found = stop > start;
        return false;
    });
    return found;
}

bool IsChunked(const char* header, u32 length) {
    bool chunked = false;
    ForEachField(header, length, "Transfer-Encoding", [&](u32 start, u32 end) {
        // The word may stand anywhere in the value, so "gzip, chunked" counts. The bound keeps the
        // seven compared characters inside the line.
        for (u32 i = start; i + 7 <= end; ++i) {
            if (strncasecmp(header + i, "chunked", 7) == 0) {
                chunked = true;
            }
        }
        return true;
    });
    return chunked;
}

void ChunkedDecoder::Consume(const u8* bytes, u32 size, Sink sink, void* context) {
    u32 at = 0;
    // Once bad or complete is set, the remaining bytes are ignored, in later calls too. For
    // "5\r\nhello\r\n0\r\n\r\n" the states run 0, 1, 2, 3, 0, 1, 4, and the last '\n' completes
    // the body.
    while (at < size && !bad && !complete) {
        const u8 c = bytes[at];
        switch (state) {
            case 0: {
                i32 digit = -1;
                if (c >= '0' && c <= '9') {
                    digit = c - '0';
                } else if (c >= 'a' && c <= 'f') {
                    digit = c - 'a' + 10;
                } else if (c >= 'A' && c <= 'F') {
                    digit = c - 'A' + 10;
                }
                if (digit >= 0) {
                    // Tested before multiplying, so the largest result is 0x07FFFFFF * 16 + 15 =
                    // 0x7FFFFFFF. Leading zeros count towards the eight digits.
                    if (remaining > 0x07FFFFFFu || ++lineLength > 8) {
                        bad = true;
                        break;
                    }
                    remaining = remaining * 16 + static_cast<u32>(digit);
                    ++at;
                    break;
                }
                if (lineLength == 0) {
                    bad = true;
                    break;
                }
                // The byte is not consumed here; state 1 reads it again, so a '\n' straight after
                // the digits still ends the line.
                state = 1;
                break;
            }
            case 1:
                ++at;
                if (c == '\n') {
                    lineLength = 0;
                    // A size of 0 marks the last chunk, which has no data, so the trailers follow.
                    state = remaining == 0 ? 4 : 2;
                } else if (++lineLength > kMaxLine) {
                    bad = true;
                }
                break;
            case 2: {
                const u32 left = size - at;
                // A chunk may span calls: with remaining at 5 and 3 bytes at hand, 3 go to the
                // sink and 2 stay due. State 2 is entered with remaining above 0, so each pass
                // moves forward.
                const u32 take = left < remaining ? left : remaining;
                if (!sink(context, bytes + at, take)) {
                    bad = true;
                    break;
                }
                at += take;
                remaining -= take;
                // State 0 builds the next size on top of remaining without resetting it, so it has
                // to be 0 before leaving.
                if (remaining == 0) {
                    state = 3;
                }
                break;
            }
            case 3:
                ++at;
                if (c == '\n') {
                    state = 0;
                    lineLength = 0;
                } else if (c != '\r') {
                    bad = true;
                }
                break;
            case 4:
                ++at;
                // A '\n' at the start of a line means a blank line and ends the body; other text
                // is a trailer to skip.
                if (c == '\n') {
                    complete = true;
                } else if (c != '\r') {
                    state = 5;
                }
                break;
            default:
                ++at;
                if (c == '\n') {
                    state = 4;
                } else if (++lineLength > kMaxLine) {
                    bad = true;
                }
                break;
        }
    }
}

}  // namespace HTTPResponse
