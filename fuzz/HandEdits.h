#pragma once

#include "InputChoices.h"

#include <juce_core/juce_core.h>

#include <string>

// A settings file as the program saves it (one entry a line) with the edits a hand
// or another tool leaves, put in at places chosen by the input:
//  - between the entries, before the document and after its end, what breaks no
//    entry: a comment holding "--" or an entry, a declaration, a document type (one
//    declaring an entity among them), a processing instruction holding '?', '>' and
//    an entry, a CDATA section holding an entry, a stray end tag, a stray
//    <PROPERTIES> (even right after an entry left open), blank lines, and after the
//    end text or (where the end tag stands right after an entry's end, no edit
//    having broken the last entry) a second <PROPERTIES>;
//  - inside one entry, what breaks that entry alone: a forgotten '/', an element
//    left open, a mismatched end tag, a tag the XML reader refuses (<3>, <>, < a>,
//    "/ >"), an end tag </VALUE/>, a quote never closed (one holding '<' among them), an
//    undefined entity, the tag in lower case, a repeated attribute, a stray byte,
//    a '?' or '!' typed after its '<', a stray </PROPERTIES> inside an element of
//    its value, </PROPERTIES> and <PROPERTIES> typed together (in either order,
//    once or twice, in any case) into its value's element or its start tag, a '>'
//    typed right after its element's name, or the line of an element value's start
//    tag deleted (the entry's name gone with it); or its end tag run on into the
//    next entry, the '>' and the next entry's '<' deleted, which breaks that one too;
//  - inside an entry no edit broke, what costs it nothing: the space between its
//    name and val deleted, its end tag with white space in it, in lower case or
//    misspelt;
//  - inside an entry held in val that no edit broke, an element named VALUE (in any
//    case) without a name, which is then its value (as the framework reads it);
//  - right before an entry, what costs no entry: a comment, CDATA section,
//    instruction or document type never closed, "<!" that begins nothing, a stray
//    </PROPERTIES>; and the outer element's end tag misspelt.
// The file may be joined into one line. Only entries whose value holds no VALUE or
// PROPERTIES of its own are edited inside. An entry left open is ended by the next
// entry's start tag; so that where each entry ends is plain to any reader that
// looks at the tags, an end tag that closes nothing, or an element and then one,
// never comes right after it (it would close it, the element its value); nor does
// anything but an entry, past end tags and what is read past, come right after an
// entry holding a stray </PROPERTIES> (which would then end <PROPERTIES>).
struct HandEdited
{
    std::string text;
    juce::StringArray broken;   // names of the entries edited inside: read as they were, or named as left out
    juce::StringArray gone;     // of those, the ones whose name the edit deleted: may be lost unnamed
    juce::StringPairArray given { false };   // entries no edit broke that an edit gave a value: read to it
};

// `saved`: the program's layout of the values, whose entries are `keys` in order.
HandEdited withHandEdits (const std::string& saved, const juce::StringArray& keys, InputChoices& choose);
