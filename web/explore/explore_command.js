// The command of the explore page's picture: the `view` command that makes
// the scene the controls show, camera and section included, as one line a
// POSIX shell splits back into its words.
'use strict';

window.nerovix = window.nerovix || {};

window.nerovix.exploreCommand = function exploreCommand(page) {
  const { commandNumber } = window.nerovix;
  const { explore, state, levels, figureElement } = page;

  const shellWord = (word) => (/^[A-Za-z0-9_@%+=:,./-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`);

  return function commandLine() {
    const order = [state.field, ...explore.fields.map((_, n) => n).filter((n) => n !== state.field)];
    // A volume file's one field may have no keyword.
    const keywords = order.map((n) => explore.fields[n].keyword).filter((keyword) => keyword !== '');
    const l = levels();
    // A page of one level set by an option of its own (the NCI surface's
    // s): that option with the level the page cuts, the middle of the range
    // for one surface, as the program's levels have it.
    const levelOption = explore.colouring && explore.colouring.level_option;
    const levelWords = levelOption
      ? [levelOption, commandNumber(l.count === 1 ? 0.5 * l.isomin + 0.5 * l.isomax : l.isomin)]
      : [...(keywords.length > 0 ? ['--field', keywords.join(',')] : []), '--isosurfaces', String(l.count)];
    const words = [...explore.command.start, ...levelWords,
      '--opacity', commandNumber(state.opacity),
      ...(levelOption ? [] : ['--min', commandNumber(l.isomin), '--max', commandNumber(l.isomax)])];
    explore.overlays.forEach((overlay, n) => { if (state.overlays[n]) words.push(overlay.option); });
    words.push(...explore.command.end, '--explore');
    const camera = figureElement._fullLayout && figureElement._fullLayout.scene.camera.eye;
    if (camera) words.push('--camera', [camera.x, camera.y, camera.z].map(commandNumber).join(','));
    if (state.section.axis !== 'none') words.push('--section', `${state.section.axis}:${state.section.index}`);
    return words.map(shellWord).join(' ');
  };
};
