/*
 * Feeds a whole document to expat in one call and turns its callbacks into Events. The callbacks
 * reach a Reading object through expat's user data pointer; it gathers characters and flushes them
 * before each element, processing instruction or CDATA boundary, which keeps text and elements in
 * document order. Once the read is stopped, a flag holds back later events. The reason reported is
 * then the refusal, the Events object's own or expat's error, looked for in that order.
 */
#include "foundation/StrictXmlReader.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>

namespace
{
struct ParserDeleter
{
    void operator() (XML_ParserStruct* parser) const { XML_ParserFree (parser); }
};

// Holds the document's text until its run ends, then hands it on.
class Reading
{
public:
    Reading (XML_Parser p, StrictXmlReader::Events& e) : parser (p), events (e) {}

    void startElement (const XML_Char* name, const XML_Char** attributes)
    {
        if (endRun())
            proceed (events.startElement (name, attributes));
    }

    void endElement (const XML_Char* name)
    {
        if (endRun())
            proceed (events.endElement (name));
    }

    // Expat may deliver one stretch of text in several calls, so the pieces are joined here and
    // judged when the run ends.
    void characters (const XML_Char* chars, int length) { run.append (chars, (std::size_t) length); }

    void boundary() { endRun(); }   // a processing instruction

    void cdata (bool starts)
    {
        // Flushed before the flag changes: at the start of a section the text before it is still
        // judged as ordinary text, and at the end the section's own text still counts as CDATA, so
        // its white space is kept.
        endRun();
        inCdata = starts;
    }

    void refuse (const char* reason)
    {
        refusal = reason;
        stopped = true;
        XML_StopParser (parser, XML_FALSE);
    }

    juce::String refusal;

private:
    bool stopped = false;

    // Hands on the run that ends here; false once the read is stopped.
    bool endRun()
    {
        // Expat can still make some callbacks after XML_StopParser, such as the end of an empty
        // element whose start stopped the read.
        if (stopped)
            return false;
        const bool used = inCdata || run.find_first_not_of (" \t\n\r") != std::string::npos;
        if (used && ! run.empty())
            proceed (events.text (run));
        // Cleared even when nothing was handed on, or the indentation before a tag would lead the
        // next run.
        run.clear();
        return ! stopped;
    }

    void proceed (bool goOn)
    {
        if (goOn || stopped)
            return;
        stopped = true;
        XML_StopParser (parser, XML_FALSE);
    }

    XML_Parser parser;
    StrictXmlReader::Events& events;
    std::string run;
    bool inCdata = false;
};

Reading& reading (void* data)
{
    return *static_cast<Reading*> (data);
}

bool startsAsUtf16Or32 (const unsigned char* b, std::size_t size)
{
    // The byte-order marks, and '<' in UTF-16 or UTF-32 without one.
    if (size >= 2 && ((b[0] == 0xfe && b[1] == 0xff) || (b[0] == 0xff && b[1] == 0xfe)))
        return true;
    // For '<', 00 3c and 3c 00 are the UTF-16 forms; 3c 00 00 00 matches the second as well, and
    // 00 00 00 3c is caught by its two leading zeros.
    return size >= 2 && ((b[0] == 0 && b[1] == '<') || (b[0] == '<' && b[1] == 0) || (b[0] == 0 && b[1] == 0));
}
}   // namespace

juce::String StrictXmlReader::toString (std::string_view utf8)
{
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}

struct StrictXmlReader::Reader::Parser
{
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser { XML_ParserCreate ("UTF-8") };
    bool used = false;
};

StrictXmlReader::Reader::Reader() : parser (std::make_unique<Parser>())
{
}

StrictXmlReader::Reader::~Reader() = default;

StrictXmlReader::Result StrictXmlReader::read (const char* data, std::size_t size, Events& events)
{
    Reader reader;
    return reader.read (data, size, events);
}

StrictXmlReader::Result StrictXmlReader::Reader::read (const char* data, std::size_t size, Events& events)
{
    Result result;
    // XML_Parse takes the length as an int, so a larger size would not survive the cast below.
    if (size > (std::size_t) INT_MAX)
    {
        result.problem = "it is too large to be read";
        return result;
    }
    if (startsAsUtf16Or32 (reinterpret_cast<const unsigned char*> (data), size))
    {
        result.problem = "it is not UTF-8 (it is written in UTF-16 or UTF-32)";
        return result;
    }

    // The encoding given here overrides the document's own declaration: every byte is read as UTF-8.
    if (parser->parser != nullptr && std::exchange (parser->used, true)
        && XML_ParserReset (parser->parser.get(), "UTF-8") != XML_TRUE)
        parser->parser.reset();
    // Also reached when resetting a used parser failed; the pointer then stays null, so later
    // reads with this Reader end here too.
    if (parser->parser == nullptr)
    {
        result.problem = "the XML reader could not be made";
        return result;
    }
    auto* const xml = parser->parser.get();

    // Lives for this call alone, so the user data must be set anew for each read. The handlers
    // too, since XML_ParserReset clears them.
    Reading state (xml, events);
    XML_SetUserData (xml, &state);
    XML_SetParamEntityParsing (xml, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetElementHandler (
        xml,
        [] (void* d, const XML_Char* name, const XML_Char** attributes) {
            reading (d).startElement (name, attributes);
        },
        [] (void* d, const XML_Char* name) { reading (d).endElement (name); });
    XML_SetCharacterDataHandler (xml,
                                 [] (void* d, const XML_Char* s, int length) { reading (d).characters (s, length); });
    XML_SetProcessingInstructionHandler (xml,
                                         [] (void* d, const XML_Char*, const XML_Char*) { reading (d).boundary(); });
    XML_SetCdataSectionHandler (
        xml, [] (void* d) { reading (d).cdata (true); }, [] (void* d) { reading (d).cdata (false); });
    XML_SetStartDoctypeDeclHandler (xml, [] (void* d, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        reading (d).refuse ("it holds a document type declaration");
    });

    // XML_TRUE marks this as the last piece, so a document that is cut short is an error and not a
    // wait for more.
    if (XML_Parse (xml, data, (int) size, XML_TRUE) == XML_STATUS_OK)
    {
        result.ok = true;
        return result;
    }

    if (state.refusal.isNotEmpty())
        result.problem = state.refusal;
    else if (events.stopReason.isNotEmpty())
        result.problem = events.stopReason;
    else
    {
        const auto error = XML_GetErrorCode (xml);
        result.malformation = XML_ErrorString (error);
        result.problem = juce::String ("it is not well-formed XML (") + XML_ErrorString (error) + " at line "
            + juce::String ((juce::int64) XML_GetCurrentLineNumber (xml)) + ", column "
            + juce::String ((juce::int64) XML_GetCurrentColumnNumber (xml)) + ")";
    }
    return result;
}
