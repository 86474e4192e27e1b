// Reads the scripting reference and commands.json the program wrote with
// tools not ours, and prints what they said as one line of JSON:
//   node written_files_check.mjs LUAU_TOOLS SDK_FOLDER FOLDER
// FOLDER holds scripting-reference.md, commands.json and examples/*.luau
// (the examples as the reference prints them, one file each).
//   fences:   StyLua's Luau parser on every lua fence of the reference: "accept" or the error
//   examples: Luau's own compiler (luau-web) on each example: "accept" or "refuse"
//   tools:    for each entry of commands.json, the MCP SDK's ToolSchema verdict and
//             whether ajv compiles its inputSchema ("ok" or the error)
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';

const [tools, sdkFolder, folder] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);
const report = {};

const stylua = await import(pathToFileURL(path.join(tools, 'node_modules/@johnnymorganz/stylua/stylua_lib_node.mjs')).href);
const markdown = fs.readFileSync(path.join(folder, 'scripting-reference.md'), 'utf8');
report.fences = [];
for (const m of markdown.matchAll(/^```lua\n([\s\S]*?)^```$/gm)) {
    const config = stylua.Config.new(); // formatCode takes it over
    config.syntax = stylua.LuaVersion.Luau;
    try {
        stylua.formatCode(m[1], config, null, stylua.OutputVerification.None);
        report.fences.push('accept');
    } catch (e) {
        report.fences.push(String(e));
    }
}

// Luau's compiler aborts the process on a refusal, so each runs alone.
const checks = path.join(here, '../../scripts/luau-checks.mjs');
report.examples = {};
const exampleDir = path.join(folder, 'examples');
for (const file of fs.readdirSync(exampleDir).sort()) {
    let verdict;
    try {
        verdict = String(execFileSync(process.execPath, [checks, 'compile', tools, path.join(exampleDir, file)],
            { stdio: ['ignore', 'pipe', 'pipe'] }));
    } catch (e) {
        verdict = 'refuse';
    }
    report.examples[file] = verdict;
}

const sdk = (file) => import(pathToFileURL(path.join(sdkFolder, 'node_modules/@modelcontextprotocol/sdk/dist/esm', file)).href);
const { ToolSchema } = await sdk('types.js');
const ajvModule = await import(pathToFileURL(path.join(sdkFolder, 'node_modules/ajv/dist/ajv.js')).href);
const Ajv = ajvModule.default.default ?? ajvModule.default;
const ajv = new Ajv({ strict: true });
report.tools = [];
for (const tool of JSON.parse(fs.readFileSync(path.join(folder, 'commands.json'), 'utf8'))) {
    const parsed = ToolSchema.safeParse(tool);
    let compiled = 'ok';
    try {
        ajv.compile(tool.inputSchema);
    } catch (e) {
        compiled = String(e.message ?? e);
    }
    report.tools.push({ name: tool.name, schema: parsed.success ? 'ok' : String(parsed.error), ajv: compiled });
}
process.stdout.write(JSON.stringify(report) + '\n', () => process.exit(0));
