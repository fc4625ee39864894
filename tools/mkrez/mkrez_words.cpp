// Splitting page source lines into words and reading quoted values and
// the name=value attributes of pages and variables.
#include "mkrez_words.h"

bool MkrezWords(const std::string &line, std::vector<std::string> *words)
{
    words->clear();
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); i++) {
        const char c = line[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words->push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        word += c;
        if (c == '\\' && quoted && i + 1 < line.size())
            word += line[++i];
        else if (c == '"')
            quoted = !quoted;
    }
    if (inWord)
        words->push_back(word);
    return !quoted;
}

bool MkrezUnquote(const std::string &word, std::string *text)
{
    text->clear();
    if (word.empty() || word[0] != '"')
        return false;
    for (size_t i = 1; i < word.size(); i++) {
        char c = word[i];
        if (c == '"')
            return i + 1 == word.size();
        if (c == '\\' && i + 1 < word.size()) {
            c = word[++i];
            c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        *text += c;
    }
    return false;
}

bool MkrezAttribute(const std::string &word, std::string *key, std::string *value)
{
    const size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
        *key = word;
        value->clear();
        return true;
    }
    *key = word.substr(0, equals);
    const std::string raw = word.substr(equals + 1);
    if (!raw.empty() && raw[0] == '"')
        return MkrezUnquote(raw, value);
    *value = raw;
    return true;
}

int MkrezChoice(const std::string &value, const char *const *names, uint32_t count, uint32_t max)
{
    for (uint32_t i = 0; i < count; i++) {
        if (names[i] != nullptr && value == names[i])
            return static_cast<int>(i);
    }
    uint32_t number = 0;
    if (MkrezNumber(value, max, &number))
        return static_cast<int>(number);
    return -1;
}
