// Which language server serves which language: data/language_servers.txt, then the user's
// own file of the same name, whose lines add languages or replace the shipped line of a
// language. A line is "language | command line | root markers"; "#" starts a comment.
#pragma once

#include <string>
#include <vector>

struct LanguageServerEntry {
    std::string language;              // as the syntax files name it ("C", "Python")
    std::vector<std::string> command;  // argument vector; no shell ever sees it
    std::vector<std::string> rootMarkers;
};

// The entries of the text, later lines replacing earlier ones of the same language. Lines
// that cannot be read are skipped, each with its reason in problems.
void ParseLanguageServers(std::string const &text, std::vector<LanguageServerEntry> &entries,
                          std::vector<std::string> &problems);
// The shipped file, then the user's; a missing file adds nothing.
std::vector<LanguageServerEntry> LoadLanguageServers(std::string const &shippedPath, std::string const &userPath,
                                                    std::vector<std::string> &problems);
LanguageServerEntry const *FindLanguageServer(std::vector<LanguageServerEntry> const &entries, std::string const &language);

// The folder a server works in for the document: the nearest folder above it holding one
// of the markers, else the nearest holding .git, else the document's own folder.
std::string FindServerRoot(std::string const &documentPath, std::vector<std::string> const &markers);
