/*
 * Holds the menu's commands as one constant table and turns it, once, into the two forms callers
 * ask for. The first call of snippetTable() or javaScriptMenu() runs built(), which walks groups()
 * with buildNode() and fills a flat list and a tree in the same pass. A leaf refers to its snippet
 * by index, so neither may be reordered alone. The texts for the location submenu and for a new
 * page stand apart from the table.
 */
#include "SnippetTable.h"

namespace {

// One command as written in the table. The strings point to literals, so a row owns nothing;
// buildNode() makes the QString copies.
struct Row
{
    // Tells commands apart where captions cannot: "Close" is the caption of both mnuclose and
    // mnudocclose.
    const char* itemName;
    const char* caption;
    // Keep to ASCII: buildNode() reads it as Latin-1, so a letter stored as two UTF-8 bytes would
    // arrive as two characters and caretBack would no longer fit.
    const char* text;
    // Counted from the end, so it must be worked out again when the tail of the text changes. In
    // "window.alert(msg)" the last 4 characters are "msg)", which puts the caret right after the
    // parenthesis. In mnuinsscript, 29 is "</SCRIPT>" (9), a line break (1), " Finish hiding -->"
    // (18) and another line break (1), so the caret stands on the empty line.
    int caretBack;
};

// A submenu laid out as data: its name and caption, then either nested groups or rows of commands.
struct Group
{
    const char* name;
    const char* caption;
    QList<Group> submenus; // shown first, before the commands
    QList<Row> rows;
};

// The texts are inserted letter for letter as they stand here, odd spellings and letter case included.
const QList<Group>& groups()
{
    // The order here decides both the order on screen and each snippet's index, with a group's
    // submenus counted before its own rows. mnustructure takes 0 to 4, the rows of mnuwinprop 5 to
    // 7, and mnualert gets 8. A row added in the middle moves the later indexes up by one.
    static const QList<Group> table = {
        {"mnustructure",
         "&Structure",
         {},
         {
             {"mnuinsscript", "Insert Script",
              "<SCRIPT LANGUAGE=\"JavaScript\">\n<!-- Start hiding from older browsers\n\n Finish hiding "
              "-->\n</SCRIPT>",
              29},
             {"mnuinsfunction", "Function", "function nameoffunction()\n{\n}", 2},
             {"mnuinscomment", "Comment", "// Comment here", 0},
             {"mnuvarstr", "Variable", "Var variable1=\"\";", 2},
             {"mnucondition", "Condition", "if variable1\n == variable2 \n{ }\nElse{ }", 10},
         }},
        {"mnuwindow",
         "&Window",
         {{"mnuwinprop",
           "&Properties",
           {},
           {
               {"mnuwname", "Name", "window.name", 0},
               {"mnudefstatus", "Default Status", "window.defaultStatus", 0},
               {"mnustatus", "Status", "window.status", 0},
           }}},
         {
             {"mnualert", "Alert", "window.alert(msg)", 4},
             {"mnuopenwindow", "Open Window", "window.open(url, windowName, windowFeatures, width, height)", 47},
             {"mnucleartimeout", "ClearTimeOut", "window.clearTimeout(time)", 5},
             {"mnuclose", "Close", "window.close(close1, close2)", 15},
             {"mnuconfirm", "Confirm", "window.confirm(msg)", 4},
             {"mnufireon", "FireOnLoad", "window.fireOnLoad()", 0},
             {"mnufireoff", "FireOnUnload", "window.fireOnUnload()", 0},
             {"mnunav", "Navigate", "window.navigate(url)", 4},
             {"mnuprompt", "Prompt", "window.prompt(msg, InitialText)", 17},
             {"mnutoolbar", "Toolbar", "window.toolbar = Yes", 0},
             {"mnusettimeout", "SetTimeOut", "window.setTimeout(expression, milliseconds, language)", 35},
             {"mnulochref", "Location HREF", "window.location.href = \"\"", 1},
         }},
        {"mnudocument",
         "&Document",
         {{"mnudocmethods",
           "&Properties",
           {},
           {
               {"mnucookie", "Cookie", "document.cookie", 0},
               {"mnubgcolor", "BgColor", "document.bgColor", 0},
               {"mnufgcolor", "FgColor", "document.fgColor", 0},
               {"mnulinkcolor", "Link Color", "document.LinkColor", 0},
               {"mnualinkcolor", "Activated Doc Link Color", "document.aLinkColor", 0},
               {"mnuvlinkcolor", "Visited Link Color", "document.vLinkColor", 0},
               {"mnulastmodified", "Last Modified", "document.lastModified", 0},
               {"mnuloc", "Location", "document.location", 0},
               {"mnurefferer", "Refferer", "document.refferer", 0},
               {"mnutitle", "Title", "document.title", 0},
           }}},
         {
             {"mnuclear", "Clear", "document.clear()", 0},
             {"mnudocclose", "Close", "document.close()", 0},
             {"mnudocopen", "Open", "document.open(mimetype)", 9},
             {"mnuwrite", "Write", "document.write(writearray)", 11},
             {"mnuwriteline", "WriteLine", "document.writeln(writearray)", 11},
         }},
        {"mnuanchors",
         "&Anchors / Links",
         {{"mnualprop",
           "&Properties",
           {},
           {
               {"mnualen", "Anchors Length", "document.anchors.length", 0},
               {"mnullen", "Links Length", "document.links.length", 0},
           }}},
         {
             {"mnuacount", "Anchors Count", "document.anchors.count()", 0},
             {"mnuaitem", "Anchors Item", "document.anchors.item(item)", 5},
             {"mnulcount", "Links Count", "document.links.count()", 0},
             {"mnulitem", "Links Item", "document.links.item(item)", 5},
         }},
        {"mnuforms",
         "&Forms",
         {{"mnuprpr",
           "&Properties",
           {},
           {
               {"mnul", "Length", "document.forms.length", 0},
           }}},
         {
             {"mnufcount", "Count", "document.forms.count()", 0},
             {"mnufitem", "Item", "document.forms.item(item)", 5},
         }},
        {"mnuframes",
         "Frames",
         {{"mnuprpr2",
           "&Properties",
           {},
           {
               {"mnufrcount", "Count", "frames.count", 0},
               {"mnufrlength", "Length", "frames.length", 0},
           }}},
         {
             {"mnufritem", "Item", "frames.Item(index)", 6},
         }},
        {"mnuhistory",
         "&History",
         {{"mnuprpr3",
           "&Properties",
           {},
           {
               {"mnuhl", "Length", "history.length", 0},
           }}},
         {
             {"mnuback", "Back", "history.back(distance)", 9},
             {"mnufor", "Forward", "history.forward(distance)", 9},
             {"mnugo", "Go", "history.go(distance)", 9},
         }},
        {"mnulocation",
         "&Location Properties",
         {},
         {
             {"mnuhash", "Hash", "location.hash", 0},
             {"mnuhost", "Host", "location.host", 0},
             {"mnuhostname", "HostName", "location.hostname", 0},
             {"mnulhref", "HREF", "location.href", 0},
             {"mnupathname", "Pathname", "location.pathname", 0},
             {"mnuport", "Port", "location.port", 0},
             {"mnuprotocol", "Protocol", "location.protocol", 0},
             {"mnusearch", "Search", "location.search", 0},
         }},
        {"mnuvariables",
         "&Variables",
         {},
         {
             {"mnustring", "String", "Var Variable=\"Text\";", 6},
             {"mnuabs", "Abs variable", "Var Variable=Abs();", 2},
             {"mnuarc", "Arc Cosine", "Var Variable=arccos();", 2},
             {"mnuarcsine", "Arc Sine", "Var Variable=arcsin();", 2},
             {"mnuarctangent", "Arc Tangent", "Var Variable=arctan();", 2},
             {"mnuceil", "Ceil", "Var Variable=Ceil();", 2},
             {"mnucos", "Cos", "Var Variable=Cos();", 2},
             {"mnuexp", "Exp", "Var Variable=Exp();", 2},
             {"mnusqrt", "Square Root", "Var Variable=sqrt();", 2},
             {"mnufl", "Floor", "Var Variable=Floor();", 2},
             {"mnulog", "Logarithm", "Math.log(Variable);", 10},
             {"mnumax", "Max", "Var Variable=math.max(x,y);", 5},
             {"mnumin", "Min", "Var Variable=math.min(x,y);", 5},
             {"mnupower", "Power", "Var Variable=math.pow(y,w);", 5},
             {"mnurandom", "Random", "Var Variable=math.random();", 2},
             {"mnuround", "Round ", "Var Variable=math.round(x);", 3},
             {"mnusinus", "Sinus", "Var Variable=Sin();", 2},
             {"mnutangent", "Tangent", "Var Variable=tan();", 2},
         }},
        {"mnutimedate",
         "&Time / Date",
         {{"mnus",
           "&Setting",
           {},
           {
               {"mnusetdate", "Set Date", "date.SetDate()", 1},
               {"mnusettime", "Set Time", "date.SetTime()", 1},
           }}},
         {
             {"mnunewdate", "New Date", "Date = new Date();", 0},
             {"mnugdate", "Get Date", "date.getdate()", 0},
             {"mnugyear", "Get Year", "date.getyear()", 0},
             {"mnugmonth", "Get Month", "date.getmonth()", 0},
             {"mnugday", "Get Day", "date.getday()", 0},
             {"mnugtime", "Get Time", "date.gettime()", 0},
             {"mnughours", "Get Hours", "date.gethours()", 0},
             {"mnugmin", "Get Minutes", "date.getminutes()", 0},
             {"mnugsec", "Get Seconds", "date.getseconds()", 0},
             {"mnugtoffset", "Get Time Zone Offset", "date.timezoneoffset()", 0},
             {"mnuparse", "Parse", "date.parse()", 0},
             {"mnutogmt", "To GMT String", "date.toGMTString()", 0},
             {"mnutoloc", "To Locate String", "tolocalestring(x)", 2},
         }},
    };
    return table;
}

// Both halves are filled in one walk, so that a node's snippet number fits the list beside it.
struct Built
{
    QList<Snippet> snippets;
    MenuNode menu;
};

// Turns one group into a submenu node and appends its commands to built.snippets on the way. It
// calls itself for the submenus before it takes the group's own rows. The whole walk must share
// one Built, since its growing list supplies the next index.
MenuNode buildNode(const Group& group, Built& built)
{
    MenuNode node;
    node.name = QString::fromLatin1(group.name);
    node.caption = QString::fromLatin1(group.caption);
    for (const Group& sub : group.submenus) {
        node.children.append(buildNode(sub, built));
    }
    for (const Row& row : group.rows) {
        Snippet snippet{QString::fromLatin1(row.itemName), QString::fromLatin1(row.caption),
                        QString::fromLatin1(row.text), row.caretBack};
        // A leaf has no children and a snippet number of 0 or more; the submenu node around it
        // keeps the default -1, which tells the two apart.
        MenuNode leaf;
        leaf.name = snippet.itemName;
        leaf.caption = snippet.caption;
        // Taken before the append: the list's size is the index the new snippet is about to get.
        // With eight snippets stored, this leaf gets 8.
        leaf.snippet = static_cast<int>(built.snippets.size());
        built.snippets.append(snippet);
        node.children.append(leaf);
    }
    return node;
}

// Builds the data on the first call and returns the same object afterwards. C++ runs the set-up of
// a local static once, even when several threads arrive together.
const Built& built()
{
    static const Built data = [] {
        Built b;
        // The root is not in the table; it is made here, and the top groups become its children.
        b.menu.name = QStringLiteral("mnuj");
        b.menu.caption = QStringLiteral("&JavaScript...");
        for (const Group& group : groups()) {
            b.menu.children.append(buildNode(group, b));
        }
        return b;
    }();
    return data;
}

} // namespace

// The reference stays good until the program ends, and a MenuNode's snippet number can be used on
// it directly.
const QList<Snippet>& snippetTable()
{
    return built().snippets;
}

const MenuNode& javaScriptMenu()
{
    return built().menu;
}

// The same text as the mnuloc command inserts, but outside the table: it belongs to opening a
// submenu, so no snippet index stands for it.
QString locationMenuText()
{
    return QStringLiteral("document.location");
}

// Nothing is put between the pieces, so each carries its own line breaks. The third ends with an
// empty line and the fourth begins with a line break, which leaves two empty lines inside the
// script. In another order the tags would not nest.
QStringList readyMadeTextPieces()
{
    return {
        QStringLiteral("<HTML>\n<HEAD>\n<TITLE>Page Title</TITLE>\n</HEAD>\n"),
        QStringLiteral("<BODY OnLoad=\"\" OnUnload=\"\">\n"),
        QStringLiteral("<SCRIPT Language=\"JavaScript\">\n<!-- Start Hiding from older browsers\n\n"),
        QStringLiteral("\n End hiding -->\n</SCRIPT>\n\n</BODY>\n</HTML>"),
    };
}
