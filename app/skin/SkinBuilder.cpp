// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/skin/SkinBuilder.h"

#include "app/skin/SkinCheckBox.h"
#include "app/skin/SkinColorPalette.h"
#include "app/skin/SkinCombo.h"
#include "app/skin/SkinContainer.h"
#include "app/skin/SkinEdit.h"
#include "app/skin/SkinImage.h"
#include "app/skin/SkinLabel.h"
#include "app/skin/SkinList.h"
#include "app/skin/SkinListElement.h"
#include "app/skin/SkinManager.h"
#include "app/skin/SkinProgress.h"
#include "app/skin/SkinSlider.h"
#include "app/skin/SkinTabLayout.h"
#include "app/skin/SkinTree.h"
#include "app/skin/SkinTreeNode.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace varnix {
namespace {

// Includes deeper than this are taken for a loop.
constexpr int MaxIncludeDepth = 8;

// Copies the start element's attributes in document order; duplicate names are kept as separate
// pairs.
SkinAttributes attributesOf(const QXmlStreamReader& reader) {
    SkinAttributes pairs;
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        pairs.append({attribute.name().toString(), attribute.value().toString()});
    return pairs;
}

// The first pair whose key matches case-insensitively wins; a missing attribute and an empty one
// both give an empty string.
QString valueOf(const SkinAttributes& pairs, const QString& name) {
    for (const auto& [key, value] : pairs)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Needs exactly "W,H": "800, 600" gives 800×600, "800" gives an invalid QSize, and a part that is
// not a number becomes 0, so "800,x" gives 800×0.
QSize parseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return {};
    return QSize(parts[0].trimmed().toInt(), parts[1].trimmed().toInt());
}

} // namespace

SkinBuilder::SkinBuilder(SkinManager& manager, CustomFactory custom)
    : manager_(manager), custom_(std::move(custom)) {}

// Tags match case-insensitively and several names share one kind; an unknown tag gives nullptr so
// the caller can warn. Labels keep the tag as written.
SkinControl* SkinBuilder::createControl(const QString& tag) {
    const QString name = tag.toLower();
    if (name == QLatin1String("verticallayout") || name == QLatin1String("verticallayoutex") ||
        name == QLatin1String("animlayout"))
        return new SkinContainer(SkinContainer::Kind::Vertical);
    if (name == QLatin1String("horizontallayout"))
        return new SkinContainer(SkinContainer::Kind::Horizontal);
    if (name == QLatin1String("container"))
        return new SkinContainer(SkinContainer::Kind::Free);
    if (name == QLatin1String("tablayout"))
        return new SkinTabLayout;
    if (name == QLatin1String("control") || name == QLatin1String("label") ||
        name == QLatin1String("text"))
        return new SkinLabel(nullptr, tag);
    if (name == QLatin1String("button"))
        return new SkinButton;
    if (name == QLatin1String("option"))
        return new SkinOption;
    if (name == QLatin1String("checkbox"))
        return new SkinCheckBox;
    if (name == QLatin1String("edit"))
        return new SkinEdit;
    if (name == QLatin1String("combo"))
        return new SkinCombo;
    if (name == QLatin1String("slider"))
        return new SkinSlider;
    if (name == QLatin1String("progress"))
        return new SkinProgress;
    if (name == QLatin1String("list"))
        return new SkinList;
    if (name == QLatin1String("listcontainerelement"))
        return new SkinListElement(QStringLiteral("ListContainerElement"));
    if (name == QLatin1String("listlabelelement"))
        return new SkinListElement(QStringLiteral("ListLabelElement"));
    if (name == QLatin1String("treeview"))
        return new SkinTree;
    if (name == QLatin1String("treenode"))
        return new SkinTreeNode;
    if (name == QLatin1String("colorpalette"))
        return new SkinColorPalette;
    return nullptr;
}

// Takes name="value" pairs from text such as a="1" b = "2"; values cannot contain a double quote
// and anything else is skipped silently, so c=3 without quotes is dropped.
SkinAttributes SkinBuilder::parseAttributeText(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("([A-Za-z_][\\w]*)\\s*=\\s*\"([^\"]*)\""));
    SkinAttributes pairs;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        pairs.append({match.captured(1), match.captured(2)});
    }
    return pairs;
}

SkinControl* SkinBuilder::build(const QString& file, SkinWindowInfo* window) {
    const QString path = SkinImage::resolvePath(file);
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot open skin %1").arg(path);
        return nullptr;
    }
    QXmlStreamReader reader(&input);
    SkinControl* root = parseDocument(reader, window);
    // An empty error with no root means the document held no control element, while a parse error
    // is prefixed with the path.
    if (!root && error_.isEmpty())
        error_ = QStringLiteral("%1: no control").arg(path);
    else if (!root)
        error_ = path + QStringLiteral(": ") + error_;
    return root;
}

// Errors from text carry no path, and parseDocument clears the previous error first.
SkinControl* SkinBuilder::buildText(const QString& xml, SkinWindowInfo* window) {
    QXmlStreamReader reader(xml);
    return parseDocument(reader, window);
}

SkinControl* SkinBuilder::parseDocument(QXmlStreamReader& reader, SkinWindowInfo* window) {
    error_.clear();
    SkinControl* root = nullptr;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString tag = reader.name().toString();
        // Only Window is matched case-insensitively; Font, Default and Style must be written
        // exactly so.
        if (tag.compare(QLatin1String("Window"), Qt::CaseInsensitive) == 0) {
            const SkinAttributes pairs = attributesOf(reader);
            if (window) {
                window->size = parseSize(valueOf(pairs, QStringLiteral("size")));
                window->minSize = parseSize(valueOf(pairs, QStringLiteral("mininfo")));
                QRect caption;
                if (parseLtrb(valueOf(pairs, QStringLiteral("caption")), caption))
                    window->captionHeight = caption.bottom() + 1;
                parseSkinColor(valueOf(pairs, QStringLiteral("bkcolor")), window->bkColor);
                window->title = valueOf(pairs, QStringLiteral("title"));
            }
            continue; // its children follow as ordinary elements
        }
        if (tag == QLatin1String("Font")) {
            const SkinAttributes pairs = attributesOf(reader);
            // A missing name or size keeps the value of the font the manager returns here, while
            // bold and italic are always set from the attributes.
            QFont font = manager_.font(-1);
            const QString face = valueOf(pairs, QStringLiteral("name"));
            if (!face.isEmpty())
                font.setFamily(face);
            if (const int size = valueOf(pairs, QStringLiteral("size")).toInt(); size > 0)
                font.setPixelSize(size);
            font.setBold(skinBool(valueOf(pairs, QStringLiteral("bold"))));
            font.setItalic(skinBool(valueOf(pairs, QStringLiteral("italic"))));
            // A missing or non-numeric id becomes 0 through toInt().
            manager_.setFont(valueOf(pairs, QStringLiteral("id")).toInt(), font);
            if (skinBool(valueOf(pairs, QStringLiteral("default"))))
                manager_.setDefaultFont(font);
            reader.skipCurrentElement();
            continue;
        }
        if (tag == QLatin1String("Default") || tag == QLatin1String("Style")) {
            const SkinAttributes pairs = attributesOf(reader);
            const SkinAttributes values =
                parseAttributeText(valueOf(pairs, QStringLiteral("value")));
            const QString key = valueOf(pairs, QStringLiteral("name"));
            // Default keys are lowercased to match tag.toLower() in applyAttributes; Style keys
            // keep their case and are looked up exactly as written.
            if (tag == QLatin1String("Default"))
                defaults_.insert(key.toLower(), values);
            else
                styles_.insert(key, values);
            reader.skipCurrentElement();
            continue;
        }
        SkinControl* control = parseControl(reader, nullptr);
        // parseControl gives nullptr for an Item or a failed Include, and that ends the scan;
        // without a root, build() then reports no control.
        if (!control)
            break;
        // Only the first control is the root; a later one is discarded by deleting its widget.
        if (root) {
            warnings_ << QStringLiteral("more than one root control; %1 ignored").arg(tag);
            delete control->widget();
            continue;
        }
        root = control;
    }
    // On malformed XML the partly built tree is deleted and the error carries the reader's line
    // number.
    if (reader.hasError()) {
        error_ = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        if (root)
            delete root->widget();
        return nullptr;
    }
    // The tree is attached to the manager only once it is complete and the XML had no error.
    if (root)
        root->attach(&manager_);
    return root;
}

// A nested builder shares the manager and factory and starts with copies of the current defaults
// and styles, so the included file sees them but its own declarations do not flow back.
SkinControl* SkinBuilder::include(const QString& file) {
    if (depth_ >= MaxIncludeDepth) {
        warnings_ << QStringLiteral("include of %1 nested too deeply").arg(file);
        return nullptr;
    }
    SkinBuilder nested(manager_, custom_);
    nested.defaults_ = defaults_;
    nested.styles_ = styles_;
    // Each include is one level deeper, so a file that includes itself ends with a warning at
    // MaxIncludeDepth instead of recursing forever.
    nested.depth_ = depth_ + 1;
    SkinControl* root = nested.build(file);
    warnings_ << nested.warnings_;
    // A failed include becomes a warning and parsing of the including file goes on.
    if (!root)
        warnings_ << nested.error_;
    return root;
}

// Called with the reader on a start element; each branch consumes that element's whole subtree,
// through skipCurrentElement or parseChildren.
SkinControl* SkinBuilder::parseControl(QXmlStreamReader& reader, SkinControl* parent) {
    const QString tag = reader.name().toString();
    const SkinAttributes pairs = attributesOf(reader);
    if (tag == QLatin1String("Include")) {
        SkinControl* included = include(valueOf(pairs, QStringLiteral("source")));
        // Children written inside an Include element are ignored.
        reader.skipCurrentElement();
        if (included) {
            // The include's own attributes (name, pos, visible...) apply to its root.
            SkinAttributes rest;
            for (const auto& pair : pairs)
                if (pair.first.compare(QLatin1String("source"), Qt::CaseInsensitive) != 0)
                    rest.append(pair);
            applyAttributes(included, tag, rest);
            if (parent)
                addToParent(parent, included);
        }
        return included;
    }
    if (tag == QLatin1String("Item")) {
        // Item only adds an entry to a Combo parent and never yields a control.
        if (auto* combo = dynamic_cast<SkinCombo*>(parent))
            combo->addNamedItem(valueOf(pairs, QStringLiteral("name")),
                                valueOf(pairs, QStringLiteral("text")),
                                valueOf(pairs, QStringLiteral("textid")));
        else
            warnings_ << QStringLiteral("<Item> outside a <Combo>");
        reader.skipCurrentElement();
        return nullptr;
    }
    SkinControl* control = custom_ ? custom_(tag) : nullptr;
    if (!control)
        control = createControl(tag);
    if (!control) {
        warnings_ << QStringLiteral("unknown tag <%1> shown as a plain control").arg(tag);
        // An unknown tag still yields a widget, a plain Control label, so the layout keeps a place
        // for it.
        control = new SkinLabel(nullptr, QStringLiteral("Control"));
    }
    // The control joins its parent before its attributes and then its children are applied.
    if (parent)
        addToParent(parent, control);
    applyAttributes(control, tag, pairs);
    parseChildren(reader, control);
    return control;
}

// Because parseControl consumes each child's whole subtree, the first end element seen here is
// this control's own; text and comments are skipped.
void SkinBuilder::parseChildren(QXmlStreamReader& reader, SkinControl* control) {
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token == QXmlStreamReader::StartElement)
            parseControl(reader, control);
    }
}

void SkinBuilder::addToParent(SkinControl* parent, SkinControl* child) {
    if (auto* node = dynamic_cast<SkinTreeNode*>(parent)) {
        if (auto* childNode = dynamic_cast<SkinTreeNode*>(child)) {
            // A tree node is accepted only where addChildNode succeeds; otherwise it is dropped
            // with a warning by deleting its widget.
            if (!node->addChildNode(childNode)) {
                warnings_ << QStringLiteral("a <TreeNode> outside a <TreeView>");
                delete child->widget();
            }
            return;
        }
        node->add(child);
        return;
    }
    if (auto* tree = dynamic_cast<SkinTree*>(parent)) {
        if (auto* node = dynamic_cast<SkinTreeNode*>(child))
            tree->addNode(node);
        else
            tree->add(child);
        return;
    }
    if (auto* list = dynamic_cast<SkinList*>(parent)) {
        list->add(child);
        return;
    }
    if (auto* container = dynamic_cast<SkinContainer*>(parent)) {
        container->add(child);
        return;
    }
    // Any other parent cannot hold children: the child is dropped with a warning.
    warnings_ << QStringLiteral("%1 cannot hold <%2>").arg(parent->className(), child->className());
    delete child->widget();
}

void SkinBuilder::applyAttributes(SkinControl* control, const QString& tag,
                                  const SkinAttributes& pairs) {
    // Attributes are gathered as the tag's defaults, then the named style, then the element's own
    // minus "style", so setAttributeList sees the element's own values last.
    SkinAttributes all = defaults_.value(tag.toLower());
    const QString style = valueOf(pairs, QStringLiteral("style"));
    if (!style.isEmpty()) {
        if (styles_.contains(style))
            all.append(styles_.value(style));
        else
            warnings_ << QStringLiteral("unknown style \"%1\"").arg(style);
    }
    for (const auto& pair : pairs)
        if (pair.first.compare(QLatin1String("style"), Qt::CaseInsensitive) != 0)
            all.append(pair);
    // setAttributeList returns the names it did not take, each reported as a warning.
    for (const QString& unknown : control->setAttributeList(all))
        warnings_ << QStringLiteral("<%1> does not know the attribute %2").arg(tag, unknown);
}

// Writes the first element alone, with its attributes and no content, to root, then each direct
// child with its whole subtree to its own string; for A holding B (with C inside) and D, the
// children are the B part and the D part.
SkinBuilder::SplitText SkinBuilder::splitRootFromChildren(const QString& xml) {
    SplitText split;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (!reader.isStartElement())
        return split;
    {
        QXmlStreamWriter root(&split.root);
        root.writeStartElement(reader.qualifiedName().toString());
        root.writeAttributes(reader.attributes());
        root.writeEndElement();
    }
    // Each child element with everything inside it, token by token.
    while (reader.readNextStartElement()) {
        QString child;
        QXmlStreamWriter writer(&child);
        int depth = 0;
        // depth is 1 after the child's start and falls to 0 at its own end element, which is
        // written before the loop breaks; text inside is copied too.
        do {
            if (reader.isStartElement())
                ++depth;
            else if (reader.isEndElement())
                --depth;
            writer.writeCurrentToken(reader);
            if (depth == 0)
                break;
            reader.readNext();
        } while (!reader.atEnd());
        split.children << child;
    }
    // Any XML error discards everything and returns an empty split.
    if (reader.hasError())
        return {};
    return split;
}

} // namespace varnix
