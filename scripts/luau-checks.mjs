// Regenerates what the script tests compare our Luau dialect with:
//   corpus: runs every tests/fixtures/script/corpus/*.luau on real Luau (luau-web)
//           and writes its output beside it as .out;
//   syntax: asks StyLua's Luau parser, and Luau's own compiler, whether they
//           accept each snippet of the corpus and of tests/fixtures/script/syntax,
//           and writes syntax/stylua.txt: "stylua-verdict luau-verdict file".
// Run through scripts/luau-corpus and scripts/luau-syntax.
import fs from 'node:fs';
import path from 'node:path';

const [mode, tools, testsDir] = process.argv.slice(2);
const corpusDir = path.join(testsDir, 'corpus');
const syntaxDir = path.join(testsDir, 'syntax');
const snippets = (dir) => fs.readdirSync(dir).filter((f) => f.endsWith('.luau')).sort();

if (mode === 'compile') {
    const { LuauState } = await import(path.join(tools, 'node_modules/luau-web/src/index.js'));
    const state = await LuauState.createAsync({});
    const f = state.loadstring(fs.readFileSync(testsDir, 'utf8'), '=snippet', false);
    process.stdout.write(typeof f === 'string' ? 'refuse' : 'accept');
} else if (mode === 'one') {
    // One snippet in a process of its own: Luau's states don't come apart
    // cleanly enough to run a hundred in one.
    const { LuauState } = await import(path.join(tools, 'node_modules/luau-web/src/index.js'));
    const source = fs.readFileSync(testsDir, 'utf8');
    const lines = [];
    const log = console.log;
    console.log = (...a) => lines.push(a.join(' '));
    const state = await LuauState.createAsync({});
    const f = state.loadstring(source, '=snippet', false);
    if (typeof f === 'string') {
        lines.push('error: ' + f);
    } else {
        try {
            await f();
        } catch (e) {
            lines.push('error: ' + e.message);
        }
    }
    console.log = log;
    process.stdout.write(lines.map((l) => l + '\n').join(''));
} else if (mode === 'corpus') {
    const { execFileSync } = await import('node:child_process');
    const here = new URL(import.meta.url).pathname;
    for (const file of snippets(corpusDir)) {
        const out = execFileSync(process.execPath, [here, 'one', tools, path.join(corpusDir, file)]);
        fs.writeFileSync(path.join(corpusDir, file.replace(/\.luau$/, '.out')), out);
    }
    console.log(`${snippets(corpusDir).length} snippets run on Luau`);
} else if (mode === 'syntax') {
    const stylua = await import(path.join(tools, 'node_modules/@johnnymorganz/stylua/stylua_lib_node.mjs'));
    const out = [];
    for (const [dir, prefix] of [[corpusDir, 'corpus/'], [syntaxDir, 'syntax/']]) {
        for (const file of snippets(dir)) {
            const source = fs.readFileSync(path.join(dir, file), 'utf8');
            let verdict = 'accept';
            const config = stylua.Config.new(); // formatCode takes it over
            config.syntax = stylua.LuaVersion.Luau;
            try {
                stylua.formatCode(source, config, null, stylua.OutputVerification.None);
            } catch (e) {
                verdict = 'refuse';
            }
            const { execFileSync } = await import('node:child_process');
            let luau;
            try {
                luau = execFileSync(process.execPath, [new URL(import.meta.url).pathname, 'compile', tools, path.join(dir, file)],
                    { stdio: ['ignore', 'pipe', 'pipe'] });
            } catch (e) {
                // Luau's compiler (after the parser) refuses by throwing, which
                // this build can't catch: it aborts saying an exception was thrown.
                if (!String(e.stderr).includes('Exception thrown')) throw e;
                luau = 'refuse';
            }
            out.push(`${verdict} ${luau} ${prefix}${file}`);
        }
    }
    fs.writeFileSync(path.join(syntaxDir, 'stylua.txt'), out.map((l) => l + '\n').join(''));
    console.log(`${out.length} snippets read by StyLua`);
} else {
    console.error('usage: luau-checks.mjs corpus|syntax TOOLS TESTS');
    process.exit(2);
}
