// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes through the lexer into the parser. Besides a crash, a hang or a
// sanitizer report, a tree that breaks its own rules stops the run.
#include "core/QcLexer.h"
#include "core/QcParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<QcSourceToken> sourceTokens(QByteArrayView text)
{
    const QcLexer::Result lexed = QcLexer::tokenize(text);
    std::vector<QcSourceToken> tokens;
    tokens.reserve(lexed.tokens.size());
    for (const QcToken &token : lexed.tokens) {
        QcSourceToken converted;
        converted.text = token.text(text);
        converted.start = token.start;
        converted.line = token.line;
        converted.column = token.column;
        converted.kind = token.kind;
        converted.flags = token.flags;
        tokens.push_back(converted);
    }
    return tokens;
}

bool tokenInRange(int token, int count)
{
    return token >= -1 && token < count;
}

// One parent for every node but the root, children inside their parent's
// tokens, every token index inside the tokens read.
bool treeHolds(const QcSyntaxTree &tree, int tokenCount)
{
    if (tree.root < 0 || tree.node(tree.root).kind != QcNode::Kind::File)
        return false;
    for (int index = 0; index < int(tree.nodes.size()); ++index) {
        const QcNode &node = tree.node(index);
        if (index != tree.root && node.parent < 0)
            return false;
        if (node.firstToken < 0 || node.lastToken < node.firstToken - 1 || !tokenInRange(node.lastToken, tokenCount))
            return false;
        if (!tokenInRange(node.nameToken, tokenCount) || !tokenInRange(node.baseToken, tokenCount))
            return false;
        if (node.type >= int(tree.nodes.size()) || (node.type >= 0 && tree.node(node.type).parent < 0))
            return false;
        for (int child = node.firstChild; child >= 0; child = tree.nextSibling(child)) {
            const QcNode &c = tree.node(child);
            if (c.parent != index || c.firstToken < node.firstToken || c.lastToken > node.lastToken)
                return false;
        }
    }
    for (const QcSyntaxTree::Error &error : tree.errors) {
        if (error.token < 0 || error.token >= tokenCount || error.message.isEmpty())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<QcSourceToken> tokens = sourceTokens(text);
    const QcSyntaxTree tree = QcParser::parse(tokens);
    if (!treeHolds(tree, int(tokens.size())))
        std::abort();
    return 0;
}
