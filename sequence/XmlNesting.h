// How deep the XML parser would nest elements when it read a text. The
// parser reads a nested element by recursion, so a document nested deep
// enough exhausts the stack; the measure walks the text as the parser does,
// with the parser's own readers for everything but elements, and follows
// the nesting on a stack of its own.
#pragma once

#include <string>

// The parser steps over a multi-byte character by its lead byte alone, so
// it may step over the NUL that ends a text: a text it reads ends in this
// many NUL bytes past its own end.
const size_t kXmlTextPadding = 4;

// The text as the parser is given it: the bytes followed by the padding.
std::string PaddedXmlText(const std::string& text);

// The deepest element nesting the parser reaches in a padded text (read up
// to its first NUL byte, as the parser reads it), counted until the parser
// would stop on an error; the walk ends as soon as the count passes the
// limit and then gives limit + 1.
int MeasurePaddedXmlDepth(const char* padded, int limit);
// The same for text that is not padded yet.
int MeasureXmlDepth(const std::string& text, int limit);
